# Makes the Wine prefix that the Windows tests share; starts its server for a
# test run, and stops it once no run of any build is using it.
# Usage: cmake -DWINE=wine -DWINESERVER=wineserver -DFLOCK=flock -DPREFIX=dir -DHOME=dir
#              -DACTION=prepare|start|stop [-DUSER=<build folder>] [-DRUN_PID=<pid>]
#              [-DLOCK_TIMEOUT=<seconds>] -P wine_server.cmake
#
# Every program under Wine (tests/harness/wine.sh) holds PREFIX.lock shared
# while it runs, and so does each test run, from its start to its stop: start
# leaves a process that holds it while the run's ctest (RUN_PID, by default
# the parent of this script's cmake) lives and its mark, PREFIX.runs/<md5 of
# USER>, is there. Making the prefix and stopping its server take the lock
# alone, so that no Wine process meets a server that is being stopped, nor a
# prefix being made, and no run loses the server while it runs.
cmake_minimum_required(VERSION 3.22)

foreach(variable IN ITEMS WINE WINESERVER FLOCK PREFIX HOME ACTION)
    if(NOT ${variable})
        message(FATAL_ERROR "wine_server.cmake needs -D${variable}=...")
    endif()
endforeach()
set(ENV{WINEPREFIX} "${PREFIX}")
# The home that the tests' Wine has (wine.cmake).
set(ENV{HOME} "${HOME}")
set(ENV{XDG_CONFIG_HOME} "${HOME}/.config")
set(ENV{XDG_DATA_HOME} "${HOME}/.local/share")
set(ENV{XDG_CACHE_HOME} "${HOME}/.cache")
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} mscoree,mshtml,winemenubuilder.exe=d)
unset(ENV{DISPLAY})
file(MAKE_DIRECTORY "${HOME}")
get_filename_component(parent "${PREFIX}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
set(lock "${PREFIX}.lock")
# A prefix is whole once wineboot has made it and its server has written it
# out; one cut short on the way (Ctrl-C, a full disk) lacks the mark, and is
# made again rather than failing every later run.
set(whole "${PREFIX}/.nested_if-whole")

# Runs <command...> with the lock held alone, waiting at most <seconds> for
# it; sets locked to FALSE when another run held it all that time.
function(alone seconds)
    execute_process(COMMAND "${FLOCK}" --exclusive --close --conflict-exit-code 99
        --wait ${seconds} "${lock}" ${ARGN} RESULT_VARIABLE result)
    if(result EQUAL 99)
        set(locked FALSE PARENT_SCOPE)
    elseif(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${result}")
    else()
        set(locked TRUE PARENT_SCOPE)
    endif()
endfunction()

if(ACTION STREQUAL "make")
    # Here with the lock held alone (prepare). Wine's services start with
    # the first program and live as long as the server, with that program's
    # stdout and stderr: started here, they hold no test's output open.
    if(EXISTS "${whole}")
        return()
    endif()
    message(STATUS "Making Wine's prefix ${PREFIX}")
    execute_process(COMMAND "${WINESERVER}" -k OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE_RECURSE "${PREFIX}")
    execute_process(COMMAND sh -c [[exec "$0" wineboot </dev/null >/dev/null 2>&1]] "${WINE}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "wineboot failed (${result}): ${PREFIX} stays unmade")
    endif()
    # The server that wineboot started writes the prefix out as it ends.
    execute_process(COMMAND "${WINESERVER}" -w RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT EXISTS "${PREFIX}/system.reg"
            OR NOT EXISTS "${PREFIX}/drive_c/windows")
        message(FATAL_ERROR "wineboot made no whole prefix in ${PREFIX}")
    endif()
    file(WRITE "${whole}" "")
elseif(ACTION STREQUAL "prepare")
    if(NOT EXISTS "${whole}")
        if(NOT DEFINED LOCK_TIMEOUT)
            set(LOCK_TIMEOUT 600)
        endif()
        alone(${LOCK_TIMEOUT} "${CMAKE_COMMAND}" "-DWINE=${WINE}" "-DWINESERVER=${WINESERVER}"
            "-DFLOCK=${FLOCK}" "-DPREFIX=${PREFIX}" "-DHOME=${HOME}" -DACTION=make
            -P "${CMAKE_CURRENT_LIST_FILE}")
        if(NOT locked)
            message(FATAL_ERROR "${lock}: another run held it for ${LOCK_TIMEOUT} s")
        endif()
    endif()
elseif(ACTION STREQUAL "start")
    if(NOT USER)
        message(FATAL_ERROR "wine_server.cmake start needs -DUSER=<build folder>")
    endif()
    if(NOT RUN_PID)
        execute_process(COMMAND sh -c [[ps -o ppid= -p "$PPID"]] OUTPUT_VARIABLE RUN_PID
            OUTPUT_STRIP_TRAILING_WHITESPACE)
        string(STRIP "${RUN_PID}" RUN_PID)
    endif()
    string(MD5 run "${USER}")
    set(mark "${PREFIX}.runs/${run}")
    file(WRITE "${mark}" "${USER}\n")
    # Its own session, no output of ctest's and no folder of the build's, so
    # that the test ends now and the build folder can go.
    execute_process(COMMAND sh -c [[
        setsid "$0" --shared --close "$1" sh -c '
            while [ -e "$0" ] && kill -0 "$1" 2>/dev/null; do sleep 1; done' "$2" "$3" \
            </dev/null >/dev/null 2>&1 &]] "${FLOCK}" "${lock}" "${mark}" "${RUN_PID}"
        WORKING_DIRECTORY / RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not hold ${lock} for the run: ${result}")
    endif()
    # Persistent, with no timeout: it ends only when stopped, alone. Not
    # with the lock: the server keeps the files it was started with open.
    execute_process(COMMAND "${FLOCK}" --shared --close "${lock}"
        sh "${CMAKE_CURRENT_LIST_DIR}/../harness/wine_up.sh" "${lock}" "${WINESERVER}" "${WINE}")
elseif(ACTION STREQUAL "stop")
    # This run lets go of the prefix. Another run may be using the server:
    # then it is left up, and the last run's stop ends it.
    if(USER)
        string(MD5 run "${USER}")
        file(REMOVE "${PREFIX}.runs/${run}")
    endif()
    if(NOT DEFINED LOCK_TIMEOUT)
        set(LOCK_TIMEOUT 10)
    endif()
    # With the lock alone, no Wine process of the prefix should be left once
    # its server is gone; one caught starting as its server ended waits on
    # itself for good (seen: services.exe), so it is ended too: a process
    # of Wine's own binaries, in the prefix's environment. (No semicolon in
    # the script: it would split the list.)
    alone(${LOCK_TIMEOUT} sh -c [["$0" -k 2>/dev/null || true && "$0" -w || true
        for process in /proc/[0-9]*
        do
            case $(readlink "$process/exe" 2>/dev/null) in
                */wine*) tr '\0' '\n' <"$process/environ" 2>/dev/null |
                    grep -qxF "WINEPREFIX=$1" && kill -KILL "${process#/proc/}"
            esac
        done
        true]] "${WINESERVER}" "${PREFIX}")
    if(NOT locked)
        message(STATUS "Wine's server is left up: another run is using it")
    endif()
else()
    message(FATAL_ERROR "ACTION is prepare, start or stop, not ${ACTION}")
endif()
