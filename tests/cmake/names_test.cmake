# Every pattern that CMake keeps of the tests' names (the gate, the lesson,
# the late reports, the facilities' TESTS) takes at least one test that ctest
# lists: a test renamed in its source alone would otherwise lose its place or
# its facility's reason without a word. And no test is listed twice.
# Usage: cmake -DCTEST=<ctest> -DBUILD=<build folder> -DCONFIG=<config>
#              -DNAMES=<nested_if_names.txt> -DWORK=<scratch folder> -P names_test.cmake
cmake_minimum_required(VERSION 3.22)

# From a folder of its own that holds the build's tests: a ctest run in the
# build folder would write its own log over that of the run this test is in.
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/CTestTestfile.cmake" "subdirs(\"${BUILD}\")\n")
execute_process(COMMAND "${CTEST}" -N -C "${CONFIG}"
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ctest -N in ${BUILD} failed (${result}):\n${err}")
endif()

# Each name as its source has it, without the reason of a skip; a test
# registered twice (run, and listed as skipped too) is one more fault.
set(names "")
set(twice "")
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${listing}")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
    string(REGEX REPLACE " \\(skipped: .*$" "" name "${name}")
    string(FIND "\n${names}" "\n${name}\n" seen)
    if(NOT seen EQUAL -1)
        string(APPEND twice "  ${name}\n")
    endif()
    string(APPEND names "${name}\n")
endforeach()
if(twice)
    message(FATAL_ERROR "ctest lists each of these tests twice:\n${twice}")
endif()
if(names STREQUAL "")
    message(FATAL_ERROR "ctest -N in ${BUILD} lists no test:\n${listing}")
endif()

file(STRINGS "${NAMES}" entries)
set(stale "")
foreach(entry IN LISTS entries)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} where)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 pattern)
    # GoogleTest's filter syntax: * any text, ? one character.
    string(REGEX REPLACE "([][.+^$(){}|\\])" "\\\\\\1" regex "${pattern}")
    string(REPLACE "*" "[^\n]*" regex "${regex}")
    string(REPLACE "?" "[^\n]" regex "${regex}")
    if(NOT names MATCHES "(^|\n)${regex}\n")
        string(APPEND stale "  ${pattern}, ${where}\n")
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "These names match no test that ctest lists; a test was renamed or "
        "removed in its source alone, so rename or remove it here too:\n${stale}")
endif()
message(STATUS "Every pattern in ${NAMES} takes a test that ctest lists")
