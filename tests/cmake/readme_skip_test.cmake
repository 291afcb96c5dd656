# The README quotes the line that ctest gives a test skipped for a missing
# facility; held here to that facility's reason, as configure has it.
# Usage: cmake -DREADME=<README.md> -DTEST=<test's name> -DREASON=<its reason>
#              -P readme_skip_test.cmake
cmake_minimum_required(VERSION 3.22)

file(READ "${README}" text)
# The quote may wrap anywhere a space is.
string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
set(quote "`${TEST} (skipped: ${REASON})`")
string(FIND "${text}" "${quote}" at)
if(at EQUAL -1)
    string(FIND "${text}" "`${TEST} (skipped: " begin)
    if(begin EQUAL -1)
        message(FATAL_ERROR "README.md no longer quotes the line of a skipped ${TEST}, "
            "which should read ${quote}.")
    endif()
    string(SUBSTRING "${text}" ${begin} 200 said)
    string(REGEX REPLACE "\\)`.*" ")`" said "${said}")
    message(FATAL_ERROR "README.md quotes a skipped ${TEST} as ${said}, "
        "but ctest lists it as ${quote}.")
endif()
message(STATUS "README.md quotes ${quote}")
