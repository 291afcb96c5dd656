# CI's check after a test command: every test of ctest's last run in the
# build folder passed, and none was skipped but those of the facilities that
# SKIPS accepts.
# usage: cmake [-DBUILD=build] [-DSKIPS=<item>,...] -P .ci/expect_no_skips.cmake
#   Each item is one of these (a ";" between them does as well as a ",").
#   Without SKIPS, no test may skip: CI installs every tool.
#   <facility>: a facility by its name (tests/cmake/facilities.cmake) that this
#     build does not have, or one whose tests may find it missing as they run.
#   OFF: every facility that the configuration turned off (-DNESTED_IF_TMUX=OFF,
#     -C .ci/macos.cmake).
#   ABSENT: every facility that this build's configure did not find or that the
#     configuration turned off, and those that the tests may find missing as
#     they run: for a hosted image, whose tools CI does not choose.
#   Each test of an accepted facility that this build lacks must have skipped,
#   with that facility's reason in its name; a test that found its facility
#   missing as it ran must give the reason in its output.
#
# Configure records the build's facilities in nested_if_facilities.cmake, in
# the build folder: for each, whether it is there, turned off or absent, its
# reason, and its tests as a regular expression. ctest's log of the run,
# Testing/Temporary/LastTest.log, has a record for each test: its name, its
# output, and "Test Passed." or "Test Pass Reason:" for a test that passed,
# after which "Skip regular expression found in output." for one it counted
# as skipped. A test whose name carries
# "(skipped: ...)" must be one that ctest counted as skipped.
cmake_minimum_required(VERSION 3.22)
if(NOT DEFINED BUILD)
    set(BUILD build)
endif()
set(record "${BUILD}/nested_if_facilities.cmake")
if(NOT EXISTS "${record}")
    message(FATAL_ERROR "${record} is not there: ${BUILD} is not a configured build of the tests")
endif()
include("${record}")
set(log_file "${BUILD}/Testing/Temporary/LastTest.log")
if(NOT EXISTS "${log_file}")
    message(FATAL_ERROR "${log_file} is not there: ctest has not run in ${BUILD}")
endif()
file(READ "${log_file}" log)
string(REPLACE "\r\n" "\n" log "${log}")

# The facilities whose skips are accepted, and those of them whose tests may
# find them missing as they run.
set(accepted "")
set(at_run_time "")
string(REPLACE "," ";" SKIPS "${SKIPS}")
foreach(item IN LISTS SKIPS)
    if(item STREQUAL "OFF" OR item STREQUAL "ABSENT")
        foreach(facility IN LISTS facilities)
            if(${facility}_state STREQUAL "off"
                    OR (item STREQUAL "ABSENT" AND ${facility}_state STREQUAL "absent"))
                list(APPEND accepted ${facility})
            endif()
            if(item STREQUAL "ABSENT" AND ${facility}_at_run_time)
                list(APPEND at_run_time ${facility})
            endif()
        endforeach()
    elseif(NOT item IN_LIST facilities)
        message(FATAL_ERROR "SKIPS names ${item}, which is no facility of ${BUILD}; "
            "its facilities are: ${facilities}")
    elseif(${item}_at_run_time)
        list(APPEND accepted ${item})
        list(APPEND at_run_time ${item})
    elseif(${item}_state STREQUAL "there")
        message(FATAL_ERROR "SKIPS names ${item}, which ${BUILD} has: its tests cannot skip")
    else()
        list(APPEND accepted ${item})
    endif()
endforeach()

# The first facility that <name> needs and this build lacks, or "".
function(missing_for name variable)
    set(${variable} "" PARENT_SCOPE)
    foreach(facility IN LISTS facilities)
        if(NOT ${facility}_state STREQUAL "there" AND name MATCHES "${${facility}_tests}")
            set(${variable} ${facility} PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# The first facility in <list> whose tests take <name>, or "".
function(covering name list variable)
    set(${variable} "" PARENT_SCOPE)
    foreach(facility IN LISTS ${list})
        if(name MATCHES "${${facility}_tests}")
            set(${variable} ${facility} PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

# Each test's record, from its "N/M Test: <name>" line to the next one.
set(wrong "")
set(rest "${log}")
set(count 0)
while(TRUE)
    string(REGEX MATCH "\n[0-9]+/[0-9]+ Test: ([^\n]*)\n" header "${rest}")
    if(NOT header)
        break()
    endif()
    set(name "${CMAKE_MATCH_1}")
    string(FIND "${rest}" "${header}" at)
    string(LENGTH "${header}" header_length)
    math(EXPR at "${at} + ${header_length} - 1")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    string(REGEX MATCH "\n[0-9]+/[0-9]+ Test: " next "${rest}")
    if(next)
        string(FIND "${rest}" "${next}" end)
        string(SUBSTRING "${rest}" 0 ${end} test)
    else()
        set(test "${rest}")
    endif()
    math(EXPR count "${count} + 1")

    set(base "${name}")
    set(reason "")
    string(FIND "${name}" " (skipped: " suffix)
    if(NOT suffix EQUAL -1)
        string(SUBSTRING "${name}" 0 ${suffix} base)
        math(EXPR suffix "${suffix} + 11")
        string(SUBSTRING "${name}" ${suffix} -1 reason)
        string(REGEX REPLACE "\\)$" "" reason "${reason}")
    endif()
    string(FIND "${test}" "\nSkip regular expression found in output." skip_line)
    # Passed: plainly, or for a reason (a regular expression it had to match).
    string(FIND "${test}" "\nTest Passed." pass_line)
    if(pass_line EQUAL -1)
        string(FIND "${test}" "\nTest Pass Reason:" pass_line)
    endif()
    missing_for("${base}" lacking)

    if(NOT reason STREQUAL "")
        # Skipped for a reason that configure gave.
        if(skip_line EQUAL -1)
            string(APPEND wrong "  ${name}: named as skipped, and not counted as skipped\n")
        elseif(NOT lacking)
            string(APPEND wrong "  ${name}: skipped, and no facility this build lacks takes it\n")
        elseif(NOT reason STREQUAL "${${lacking}_why_not}")
            string(APPEND wrong "  ${name}: skipped for another reason than ${lacking}'s, "
                "\"${${lacking}_why_not}\"\n")
        elseif(NOT lacking IN_LIST accepted)
            string(APPEND wrong
                "  ${name}: skipped, since ${lacking} is ${${lacking}_state} here\n")
        else()
            message(STATUS "Skipped, as expected here (${lacking} is ${${lacking}_state}): ${name}")
        endif()
    elseif(NOT skip_line EQUAL -1)
        # Skipped as it ran: the reason is in its output.
        set(said "")
        if(test MATCHES ": Skipped\n([^\n]+)")
            set(said "${CMAKE_MATCH_1}")
        endif()
        covering("${base}" at_run_time found_missing)
        if(NOT found_missing)
            string(APPEND wrong "  ${name}: skipped as it ran (\"${said}\"), and no accepted "
                "facility's tests may find it missing as they run\n")
        elseif(said STREQUAL "")
            string(APPEND wrong "  ${name}: skipped as it ran, without saying why\n")
        else()
            message(STATUS
                "Skipped as it ran, as ${found_missing} may be missing: ${name}: ${said}")
        endif()
    elseif(pass_line EQUAL -1)
        string(APPEND wrong "  ${name}: failed\n")
    elseif(lacking)
        string(APPEND wrong "  ${name}: ran, though ${lacking} is ${${lacking}_state} here: "
            "it should have skipped, \"${${lacking}_why_not}\"\n")
    endif()
endwhile()
if(count EQUAL 0)
    message(FATAL_ERROR "${log_file} holds no test's record")
endif()
if(NOT wrong STREQUAL "")
    message(FATAL_ERROR "In ${BUILD}, accepting the skips of [${accepted}]:\n${wrong}")
endif()
message(STATUS "${BUILD}: all ${count} tests passed or skipped as expected")
