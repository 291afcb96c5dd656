# wine_server.cmake, with stand-ins for wine and wineserver that log their
# calls: a prefix cut short on the way is made again, a whole one is kept,
# and the server that runs side by side share is stopped by the last of them
# only.
# Usage: cmake -DSCRIPT=<wine_server.cmake> -DWORK=<scratch folder> -P wine_server_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(log "${WORK}/calls.log")
set(ENV{NESTED_IF_STAND_IN_LOG} "${log}")
# wineboot, as far as wine_server.cmake looks: it fills the prefix.
file(WRITE "${WORK}/wine" [[#!/bin/sh
echo "wine $*" >>"$NESTED_IF_STAND_IN_LOG"
mkdir -p "$WINEPREFIX/drive_c/windows" && : >"$WINEPREFIX/system.reg"
]])
file(WRITE "${WORK}/wineserver" [[#!/bin/sh
echo "wineserver $*" >>"$NESTED_IF_STAND_IN_LOG"
]])
file(CHMOD "${WORK}/wine" "${WORK}/wineserver" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(prefix "${WORK}/cache/prefix")
foreach(run IN ITEMS one two)
    file(MAKE_DIRECTORY "${WORK}/${run}")
endforeach()

# Runs <action> for the build folder <run>, then checks the stand-ins' calls:
# each <expected> regular expression must match the log, and each after NOT
# must not.
function(step action run)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "CALLS;NOT")
    file(REMOVE "${log}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DWINE=${WORK}/wine -DWINESERVER=${WORK}/wineserver
                -DPREFIX=${prefix} -DHOME=${WORK}/cache/home -DUSER=${WORK}/${run}
                -DACTION=${action} -P ${SCRIPT}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(calls "")
    if(EXISTS "${log}")
        file(READ "${log}" calls)
    endif()
    set(wrong "")
    if(NOT status EQUAL 0)
        list(APPEND wrong "exit status ${status}")
    endif()
    foreach(call IN LISTS arg_CALLS)
        if(NOT calls MATCHES "${call}")
            list(APPEND wrong "no call matching '${call}'")
        endif()
    endforeach()
    foreach(call IN LISTS arg_NOT)
        if(calls MATCHES "${call}")
            list(APPEND wrong "a call matching '${call}'")
        endif()
    endforeach()
    nested_if_case("${action} for ${run}" "${wrong}" "--- calls:\n${calls}--- said:\n${out}${err}")
endfunction()

# A prefix that an earlier attempt left half-made: made again from nothing.
file(MAKE_DIRECTORY "${prefix}/drive_c")
file(WRITE "${prefix}/left-over" "")
step(prepare one CALLS "wine wineboot")
set(wrong "")
if(EXISTS "${prefix}/left-over" OR NOT EXISTS "${prefix}/system.reg")
    set(wrong "it still holds what the attempt left, or lacks what wineboot makes")
endif()
nested_if_case("the half-made prefix, made again from nothing" "${wrong}" "")
# A whole one is kept as it is.
step(prepare one NOT "wineboot")
# One whose wineboot was cut short after it wrote its files, but before its
# server wrote them out, is no whole one either: the mark is what says so.
file(GLOB_RECURSE marks "${prefix}/.nested_if*")
file(REMOVE "${marks}")
step(prepare one CALLS "wine wineboot")

# Two runs side by side: the first starts the server, the second joins it,
# and only the last one out stops it.
step(start one CALLS "wineserver -k" "wineserver -p60")
step(start two NOT "wineserver -k")
step(stop one NOT "wineserver -k")
step(stop two CALLS "wineserver -k")
# A run that never signed out, from a build folder since removed, counts no
# more: the next run starts afresh, and stops the server when it ends.
step(start one)
file(REMOVE_RECURSE "${WORK}/one")
step(start two CALLS "wineserver -k")
step(stop two CALLS "wineserver -k")

# While another run holds the lock (this script, here), a run waits for it,
# and gives up at its timeout without calling Wine.
file(LOCK "${prefix}.lock" GUARD PROCESS RESULT_VARIABLE locked)
file(REMOVE "${log}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -DWINE=${WORK}/wine -DWINESERVER=${WORK}/wineserver
            -DPREFIX=${prefix} -DHOME=${WORK}/cache/home -DUSER=${WORK}/two -DACTION=start
            -DLOCK_TIMEOUT=1 -P ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(wrong "")
if(NOT locked EQUAL 0)
    set(wrong "this script could not take the lock: ${locked}")
elseif(status EQUAL 0 OR EXISTS "${log}")
    set(wrong "it went on without the lock")
endif()
nested_if_case("start while another run holds the lock" "${wrong}" "--- said:\n${out}${err}")
file(LOCK "${prefix}.lock" RELEASE)

nested_if_cases_end("of the cases went otherwise through wine_server.cmake"
    "wine_server.cmake makes a cut-short prefix again and shares its server")
