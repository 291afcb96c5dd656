# Makes the Wine prefix that the Windows tests share, and starts or stops the
# one wineserver that their runs use.
# Usage: cmake -DWINE=wine -DWINESERVER=wineserver -DPREFIX=dir -DHOME=dir
#              -DUSER=<build folder> -DACTION=prepare|start|stop
#              [-DLOCK_TIMEOUT=<seconds>, 600 by default] -P wine_server.cmake
#
# Every build of the user's shares the prefix, and runs side by side share its
# server: each run that starts it signs in, in PREFIX.users, and the last one
# to stop ends it. All of it under one lock, so that a second run waits while
# the first makes the prefix.
cmake_minimum_required(VERSION 3.22)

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
if(NOT DEFINED LOCK_TIMEOUT)
    set(LOCK_TIMEOUT 600)
endif()
file(LOCK "${PREFIX}.lock" GUARD PROCESS TIMEOUT ${LOCK_TIMEOUT} RESULT_VARIABLE locked)
if(NOT locked EQUAL 0)
    message(FATAL_ERROR "${PREFIX}.lock: ${locked}")
endif()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${result}")
    endif()
endfunction()

# Wine's services start with the first program and live as long as the
# server, with that program's stdout and stderr: started here, they hold no
# test's output open.
function(boot)
    run(sh -c [[exec "$0" wineboot </dev/null >/dev/null 2>&1]] "${WINE}")
endfunction()

# A prefix is whole once wineboot has made it and its server has written it
# out; one cut short on the way (Ctrl-C, a full disk) lacks the mark, and is
# made again rather than failing every later run.
set(whole "${PREFIX}/.nested_if-whole")
if(NOT EXISTS "${whole}")
    message(STATUS "Making Wine's prefix ${PREFIX}")
    execute_process(COMMAND "${WINESERVER}" -k OUTPUT_QUIET ERROR_QUIET)
    file(REMOVE_RECURSE "${PREFIX}")
    boot()
    run("${WINESERVER}" -w)
    if(NOT EXISTS "${PREFIX}/system.reg" OR NOT EXISTS "${PREFIX}/drive_c/windows")
        message(FATAL_ERROR "wineboot made no whole prefix in ${PREFIX}")
    endif()
    file(WRITE "${whole}" "")
endif()

string(MD5 user "${USER}")
set(users "${PREFIX}.users")
file(GLOB others LIST_DIRECTORIES false "${users}/*")
list(REMOVE_ITEM others "${users}/${user}")
# A run cut short never signs out; once its build folder is gone, nor will it.
foreach(other IN LISTS others)
    # READ, not STRINGS, which would cut the path at a non-ASCII letter.
    file(READ "${other}" folder)
    string(STRIP "${folder}" folder)
    if(NOT IS_DIRECTORY "${folder}")
        file(REMOVE "${other}")
        list(REMOVE_ITEM others "${other}")
    endif()
endforeach()
if(ACTION STREQUAL "start")
    if(NOT others)
        # Whatever is left of an earlier server, from finding the tests or
        # from a run that was cut short, goes first, with its processes.
        execute_process(COMMAND "${WINESERVER}" -k OUTPUT_QUIET ERROR_QUIET)
        run("${WINESERVER}" -w)
    endif()
    file(WRITE "${users}/${user}" "${USER}\n")
    # Stays up while the tests come and go, and for a minute after the last,
    # should the stop never come. It keeps whatever output it is given, and
    # ctest would wait for that to close. With a server up, it leaves.
    execute_process(COMMAND sh -c [[exec "$0" -p60 </dev/null >/dev/null 2>&1]] "${WINESERVER}")
    boot()
elseif(ACTION STREQUAL "stop")
    file(REMOVE "${users}/${user}")
    if(NOT others)
        execute_process(COMMAND "${WINESERVER}" -k OUTPUT_QUIET ERROR_QUIET)
        run("${WINESERVER}" -w)
    endif()
endif()
