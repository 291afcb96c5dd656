# Configures the Windows build in a folder whose path is too long for Windows
# to start the tests' programs from, and checks that it lists one test, which
# names the limit, instead of tests that would each fail on their own.
# Usage: cmake -DSOURCE=<source> -DBUILD=<deep folder> -DTOOLCHAIN=<file>
#              -DGENERATOR=<generator> -DCTEST=<ctest> [-DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=<dir>]
#              -P long_path_test.cmake
cmake_minimum_required(VERSION 3.22)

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
if(NOT result EQUAL 0 OR NOT tests MATCHES "${one_test}")
    message(FATAL_ERROR "in a build folder of ${build_length} characters, ctest -N lists not "
        "the one test that names the limit, but:\n${listed}\n${err}")
endif()
message("In a build folder of ${build_length} characters, configure registers: ${tests}")
file(REMOVE_RECURSE "${BUILD}")
