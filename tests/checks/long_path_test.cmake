# Configures the Windows build in a folder whose path is too long for Windows
# to start the tests' programs from, and checks that it lists one test, which
# names the limit, instead of tests that would each fail on their own; and
# that any other test, a plain add_test() of the program say, names the limit
# too when it fails, rather than starting a program that cannot start.
# Usage: cmake -DSOURCE=<source> -DBUILD=<deep folder> -DTOOLCHAIN=<file>
#              -DGENERATOR=<generator> -DCTEST=<ctest> [-DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=<dir>]
#              -P long_path_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

# The limit itself, where the emulator holds it: a path of 259 characters
# under Wine (Z: and 257) starts, one of 260 does not; letters count as one
# each, whatever their bytes.
set(wine_sh ${CMAKE_CURRENT_LIST_DIR}/../harness/wine.sh)
foreach(case IN ITEMS "257;a;" "258;a;260 characters" "257;é;" "258;é;260 characters")
    list(GET case 0 length)
    list(GET case 1 letter)
    list(GET case 2 expected)
    math(EXPR fill "${length} - 1")
    string(REPEAT "${letter}" ${fill} name)
    execute_process(COMMAND sh ${wine_sh} --too-long "/${name}" OUTPUT_VARIABLE said)
    set(wrong "")
    if(expected STREQUAL "" AND NOT said STREQUAL "")
        set(wrong "refused: ${said}")
    elseif(NOT expected STREQUAL "" AND NOT said MATCHES "${expected}, MAX_PATH allows 259")
        set(wrong "not refused with \"${expected}\": ${said}")
    endif()
    nested_if_case("a Windows path of Z: and ${length} ${letter}" "${wrong}" "")
endforeach()
nested_if_cases_end("of the paths were taken otherwise than Windows takes them"
    "wine.sh starts a path of 259 characters and names the limit for one of 260")

file(REMOVE_RECURSE "${BUILD}")
set(args "")
if(FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
    list(APPEND args -DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=${FETCHCONTENT_SOURCE_DIR_GOOGLETEST})
endif()
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BUILD}" -G "${GENERATOR}"
            "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
            ${args}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring in ${BUILD} failed (${result}):\n${out}\n${err}")
endif()
if(NOT err MATCHES "MAX_PATH")
    message(FATAL_ERROR "configure gave no warning that names MAX_PATH:\n${err}")
endif()

execute_process(COMMAND "${CTEST}" -N --test-dir "${BUILD}"
    RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_VARIABLE err)
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" tests "${listed}")
list(FILTER tests EXCLUDE REGEX ": Wine\\.(start|stop)_server$")
string(LENGTH "${BUILD}" build_length)
set(one_test "^Test +#[0-9]+: Tests \\(paths too long for Windows: [0-9]+ characters, ")
string(APPEND one_test "MAX_PATH allows 259\\)$")
set(the_one ${tests})
list(FILTER the_one INCLUDE REGEX "${one_test}")
list(LENGTH the_one found)
if(NOT result EQUAL 0 OR NOT found EQUAL 1)
    message(FATAL_ERROR "in a build folder of ${build_length} characters, ctest -N lists not "
        "the one test that names the limit, but:\n${listed}\n${err}")
endif()
message("In a build folder of ${build_length} characters, configure registers: ${tests}")

# Run, unbuilt: the one test fails, and so does any other that would start a
# program, each naming the limit.
execute_process(COMMAND "${CTEST}" --test-dir "${BUILD}" -E "^Wine\\." OUTPUT_QUIET ERROR_QUIET)
file(READ "${BUILD}/Testing/Temporary/LastTest.log" log)
set(rest "${log}")
set(failed_for_the_limit 0)
set(plain_named_the_limit FALSE)
set(header "\n[0-9]+/[0-9]+ Test: ")
while(TRUE)
    # The record from this test's line to the next one's.
    string(REGEX MATCH "${header}" first "${rest}")
    if(NOT first)
        break()
    endif()
    string(FIND "${rest}" "${first}" at)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    string(REGEX MATCH "${header}" next "${rest}")
    set(record "${rest}")
    if(next)
        string(FIND "${rest}" "${next}" end)
        string(SUBSTRING "${rest}" 0 ${end} record)
    endif()
    string(FIND "${record}" "\nTest Passed." passed)
    if(passed EQUAL -1)
        string(FIND "${record}" "\nTest Pass Reason:" passed)
    endif()
    if(passed EQUAL -1 AND NOT record MATCHES "not run: paths too long for Windows")
        message(FATAL_ERROR "in a build folder of ${build_length} characters, a test failed "
            "without naming the limit:\n${record}")
    elseif(passed EQUAL -1)
        math(EXPR failed_for_the_limit "${failed_for_the_limit} + 1")
        if(record MATCHES "^[0-9]+/[0-9]+ Test: Program\\.RunsFromAPlainAddTest\n")
            set(plain_named_the_limit TRUE)
        endif()
    endif()
endwhile()
if(failed_for_the_limit EQUAL 0)
    message(FATAL_ERROR "in a build folder of ${build_length} characters, no test failed: "
        "the one that names the limit passed")
endif()
# The plain add_test() of the program among them, through the emulator.
if(NOT plain_named_the_limit)
    message(FATAL_ERROR "in a build folder of ${build_length} characters, the plain add_test() "
        "of the program, Program.RunsFromAPlainAddTest, did not fail naming the limit")
endif()
file(REMOVE_RECURSE "${BUILD}")
