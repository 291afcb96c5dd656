# The hosted CI's check after a test command: no test of ctest's last run in
# the build folder was skipped, except those the job expects on its platform.
# usage: cmake [-DBUILD=build] [-DEXPECTED=.ci/expected-skips/<job>.txt]
#              -P .ci/expect_no_skips.cmake
#   EXPECTED lists the skips the job expects, one regular expression a line
#   for a test's name with its reason; each must match a skipped test, and
#   each skipped test one of them. Without it, no test may be skipped.
#
# ctest's log of that run, Testing/Temporary/LastTest.log, ends each test's
# record with the line "Skip regular expression found in output. Regex=[...]"
# for a test it counted as skipped (SKIP_REGULAR_EXPRESSION, which both
# gtest_discover_tests and the tests given a reason at configure time set),
# then the line "<name>" end time: ... . A test whose name carries
# "(skipped: ...)" counts as skipped whatever its record says.
cmake_minimum_required(VERSION 3.22)
if(NOT DEFINED BUILD)
    set(BUILD build)
endif()
set(log_file "${BUILD}/Testing/Temporary/LastTest.log")
if(NOT EXISTS "${log_file}")
    message(FATAL_ERROR "${log_file} is not there: ctest has not run in ${BUILD}")
endif()
file(READ "${log_file}" log)
string(REPLACE "\r\n" "\n" log "${log}")

# Takes the first line off the text in <text_var> into <line_var>. Lines go
# one by one: a regular expression's brackets would split a CMake list wrongly.
macro(take_line text_var line_var)
    string(FIND "${${text_var}}" "\n" end)
    if(end EQUAL -1)
        set(${line_var} "${${text_var}}")
        set(${text_var} "")
    else()
        string(SUBSTRING "${${text_var}}" 0 ${end} ${line_var})
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${${text_var}}" ${end} -1 ${text_var})
    endif()
endmacro()

# The expected skips: one regular expression a line, for a skipped test's name
# with the reason in it; "#" starts a comment.
set(patterns "")
if(DEFINED EXPECTED)
    file(READ "${EXPECTED}" text)
    string(REPLACE "\r" "" text "${text}")
    while(NOT text STREQUAL "")
        take_line(text line)
        if(NOT line MATCHES "^[ \t]*(#|$)")
            string(APPEND patterns "${line}\n")
        endif()
    endwhile()
endif()

# The skipped tests' names, one a line (names may hold brackets, which CMake
# lists do not keep whole).
set(skipped "")
set(rest "${log}")
set(marker "\nSkip regular expression found in output.")
string(LENGTH "${marker}" marker_length)
while(TRUE)
    string(FIND "${rest}" "${marker}" at)
    if(at EQUAL -1)
        break()
    endif()
    math(EXPR at "${at} + ${marker_length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    if(NOT rest MATCHES "^[^\n]*\n\"([^\n]*)\" end time:")
        message(FATAL_ERROR "${log_file}: a skipped test's record this script does not read")
    endif()
    string(APPEND skipped "${CMAKE_MATCH_1}\n")
endwhile()
string(REGEX MATCHALL "\n[0-9]+/[0-9]+ Test: [^\n]* \\(skipped: [^\n]*" named "${log}")
foreach(line IN LISTS named)
    string(REGEX REPLACE "^\n[0-9]+/[0-9]+ Test: " "" name "${line}")
    string(FIND "${skipped}" "${name}\n" seen)
    if(seen EQUAL -1)
        string(APPEND skipped "${name}\n")
    endif()
endforeach()

set(unexpected "")
set(unseen "${patterns}")
while(NOT skipped STREQUAL "")
    take_line(skipped name)
    set(expected FALSE)
    set(rest "${patterns}")
    while(NOT rest STREQUAL "")
        take_line(rest pattern)
        if(name MATCHES "${pattern}")
            set(expected TRUE)
            string(REPLACE "\n${pattern}\n" "\n" unseen "\n${unseen}")
            string(REGEX REPLACE "^\n" "" unseen "${unseen}")
        endif()
    endwhile()
    if(expected)
        message(STATUS "Skipped, as expected here: ${name}")
    else()
        string(APPEND unexpected "  ${name}\n")
    endif()
endwhile()
if(NOT unexpected STREQUAL "")
    message(FATAL_ERROR "Tests skipped in ${BUILD} that this job expects to run:\n${unexpected}")
endif()
if(NOT unseen STREQUAL "")
    message(FATAL_ERROR "Skips that ${EXPECTED} expects and ${BUILD} did not have:\n${unseen}")
endif()
message(STATUS "${BUILD} skipped exactly the tests expected")
