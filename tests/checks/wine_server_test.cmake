# wine_server.cmake, with stand-ins for wine and wineserver that log their
# calls: a prefix cut short on the way is made again, a whole one is kept,
# one whose wineboot failed is not marked whole, and the server is stopped
# only when no program or test run holds the prefix's lock.
# Usage: cmake -DSCRIPT=<wine_server.cmake> -DWORK=<scratch folder> -P wine_server_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(log "${WORK}/calls.log")
set(ENV{NESTED_IF_STAND_IN_LOG} "${log}")
# wineboot, as far as wine_server.cmake looks: it fills the prefix, or with
# NESTED_IF_STAND_IN_FAIL set, fails once it has begun to.
file(WRITE "${WORK}/wine" [[#!/bin/sh
echo "wine $*" >>"$NESTED_IF_STAND_IN_LOG"
mkdir -p "$WINEPREFIX/drive_c/windows" && : >"$WINEPREFIX/system.reg"
[ -z "$NESTED_IF_STAND_IN_FAIL" ]
]])
# wineserver: -p leaves a server up, where none is, as the real one does:
# with every file its caller had open but the standard three; where one is
# up, it exits 2.
set(ENV{NESTED_IF_STAND_IN_SERVER} "${WORK}/server.pid")
file(WRITE "${WORK}/wineserver" [[#!/bin/sh
echo "wineserver $*" >>"$NESTED_IF_STAND_IN_LOG"
server=$NESTED_IF_STAND_IN_SERVER
case $1 in
    -p) [ -s "$server" ] && exit 2
        sleep 60 </dev/null >/dev/null 2>&1 &
        echo $! >"$server" ;;
    -k) [ -s "$server" ] && kill "$(cat "$server")" && rm -f "$server" ;;
esac
exit 0
]])
file(CHMOD "${WORK}/wine" "${WORK}/wineserver" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(prefix "${WORK}/cache/prefix")
find_program(flock flock REQUIRED)

set(script ${CMAKE_COMMAND} -DWINE=${WORK}/wine -DWINESERVER=${WORK}/wineserver -DFLOCK=${flock}
    -DPREFIX=${prefix} -DHOME=${WORK}/cache/home)
# Runs <action> (with <how...>, before the script: a command that holds the
# lock, say), then checks the stand-ins' calls: each regular expression after
# CALLS must match the log, and each after NOT must not; FAILS: the script
# must fail.
function(step name action)
    cmake_parse_arguments(PARSE_ARGV 2 arg "FAILS" "USER;RUN_PID" "HOW;CALLS;NOT")
    file(REMOVE "${log}")
    set(run "")
    if(arg_USER)
        list(APPEND run -DUSER=${WORK}/${arg_USER})
    endif()
    if(arg_RUN_PID)
        list(APPEND run -DRUN_PID=${arg_RUN_PID})
    endif()
    execute_process(COMMAND ${arg_HOW} ${script} -DACTION=${action} -DLOCK_TIMEOUT=2 ${run}
        -P ${SCRIPT}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(calls "")
    if(EXISTS "${log}")
        file(READ "${log}" calls)
    endif()
    set(wrong "")
    if(arg_FAILS AND status EQUAL 0)
        list(APPEND wrong "exit status 0, not a failure")
    elseif(NOT arg_FAILS AND NOT status EQUAL 0)
        list(APPEND wrong "exit status ${status}")
    endif()
    nested_if_match_all(wrong "${calls}" MATCH ${arg_CALLS} NOT ${arg_NOT})
    nested_if_case("${name}" "${wrong}" "--- calls:\n${calls}--- said:\n${out}${err}")
endfunction()

# A prefix that an earlier attempt left half-made: made again from nothing.
file(MAKE_DIRECTORY "${prefix}/drive_c")
file(WRITE "${prefix}/left-over" "")
step("prepare, half-made" prepare CALLS "wine wineboot")
set(wrong "")
if(EXISTS "${prefix}/left-over" OR NOT EXISTS "${prefix}/system.reg")
    set(wrong "it still holds what the attempt left, or lacks what wineboot makes")
endif()
nested_if_case("the half-made prefix, made again from nothing" "${wrong}" "")
# A whole one is kept as it is.
step("prepare, whole" prepare NOT "wineboot")
# One whose wineboot was cut short after it wrote its files, but before its
# server wrote them out, is no whole one either: the mark is what says so.
file(GLOB_RECURSE marks "${prefix}/.nested_if*")
file(REMOVE "${marks}")
step("prepare, unmarked" prepare CALLS "wine wineboot")
# One whose wineboot failed is not marked whole: the next prepare makes it again.
file(GLOB_RECURSE marks "${prefix}/.nested_if*")
file(REMOVE "${marks}")
set(ENV{NESTED_IF_STAND_IN_FAIL} 1)
step("prepare, wineboot failing" prepare FAILS CALLS "wine wineboot")
unset(ENV{NESTED_IF_STAND_IN_FAIL})
step("prepare after a failed wineboot" prepare CALLS "wine wineboot")

# The server is stopped when no run holds the lock, and left up while one
# does: a program under tests/harness/wine.sh (here flock itself), or
# another build's test run, from its start to its stop.
step("stop, no run using it" stop CALLS "wineserver -k" "wineserver -w")
step("stop, a program using it" stop HOW ${flock} --shared ${prefix}.lock NOT "wineserver")

# A Wine process of the prefix left once its server is gone (one of Wine's
# binaries, by its path, in the prefix's environment) is ended with the
# server, and only then; one of another prefix is left alone.
file(COPY_FILE /bin/sleep ${WORK}/wine-left)
function(start_left variable wineprefix)
    execute_process(COMMAND sh -c [[WINEPREFIX="$1" "$0" 60 </dev/null >/dev/null 2>&1 &
        echo $!]] ${WORK}/wine-left ${wineprefix} OUTPUT_VARIABLE pid
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${variable} ${pid} PARENT_SCOPE)
endfunction()
# Whether <pid> still runs: a process ended, with no parent to reap it, is
# a zombie.
function(left what pid expected)
    execute_process(COMMAND ps -o stat= -p ${pid} OUTPUT_VARIABLE state
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(running FALSE)
    if(state AND NOT state MATCHES "^Z")
        set(running TRUE)
    endif()
    set(wrong "")
    if(NOT running STREQUAL expected)
        set(wrong "running: ${running}")
    endif()
    nested_if_case("${what}" "${wrong}" "")
endfunction()
start_left(ours ${prefix})
start_left(theirs ${WORK}/another-prefix)
step("stop, a program using it, with a process left" stop
    HOW ${flock} --shared ${prefix}.lock NOT "wineserver")
left("a process left, while a program uses the prefix" ${ours} TRUE)
step("stop, no run using it, with a process left" stop CALLS "wineserver -k")
left("a process left, once no run uses the prefix" ${ours} FALSE)
left("a process of another prefix" ${theirs} TRUE)
execute_process(COMMAND kill ${ours} ${theirs} ERROR_QUIET)
# The first program of a server brings up Wine's services: one of Wine's
# own, once, and not a test's.
step("start for one" start USER one CALLS "wineserver -p" "wine cmd /c exit")
step("start for two" start USER two CALLS "wineserver -p" NOT "wine cmd")
step("stop for one, while two runs" stop USER one NOT "wineserver")
step("stop for two, the last" stop USER two CALLS "wineserver -k")
# A run cut short, whose ctest is gone, holds the prefix no more.
execute_process(COMMAND sh -c "echo $$" OUTPUT_VARIABLE gone OUTPUT_STRIP_TRAILING_WHITESPACE)
step("start for one, cut short" start USER one RUN_PID ${gone})
step("stop for two, after one was cut short" stop USER two CALLS "wineserver -k")
# Nor is the prefix made again while a run uses it.
file(REMOVE "${prefix}/.nested_if-whole")
step("prepare, a run using it" prepare FAILS HOW ${flock} --shared ${prefix}.lock NOT "wine")

if(EXISTS "${WORK}/server.pid")
    file(READ "${WORK}/server.pid" server)
    execute_process(COMMAND kill ${server})
endif()

nested_if_cases_end("of the cases went otherwise through wine_server.cmake"
    "wine_server.cmake makes a cut-short prefix again and stops its server when no run uses it")
