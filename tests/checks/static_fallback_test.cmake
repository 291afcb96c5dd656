# Configures and builds the project with a compiler that has no static
# libraries, as on a system without them installed: configure must say so in
# one line and link the runtime shared, and the program must still write what
# the program built with CXX as it is writes.
# Usage: cmake -DSOURCE=dir -DWORK=dir -DCXX=compiler -DGENERATOR=name
#              -P static_fallback_test.cmake
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Configures and builds SOURCE in <folder> with <compiler>; the configure's
# stderr goes to <err_var>.
function(build_with compiler folder err_var)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${folder}" -G "${GENERATOR}"
                -DCMAKE_CXX_COMPILER=${compiler} -DBUILD_TESTING=OFF
        RESULT_VARIABLE result
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "configure failed:\n${out}${err}")
    endif()
    set(${err_var} "${err}" PARENT_SCOPE)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" --build "${folder}" --config Release
        RESULT_VARIABLE result
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "build failed:\n${out}${err}")
    endif()
endfunction()

build_with("${CXX}" "${WORK}/as-it-is" ignored)
set(PROGRAM "${WORK}/as-it-is/Release/nested_if")

set(compiler "${WORK}/c++-without-static-libraries")
file(WRITE "${compiler}" "#!/bin/sh
for arg in \"$@\"; do
    if [ \"$arg\" = -static ]; then
        echo 'ld: cannot find -lc: No such file or directory' >&2
        exit 1
    fi
done
exec '${CXX}' \"$@\"
")
file(CHMOD "${compiler}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

build_with("${compiler}" "${WORK}/build" err)
set(notice "nested_if: the toolchain cannot link the runtime statically, so it is linked shared\n")
if(NOT err STREQUAL notice)
    message(FATAL_ERROR "configure should have written just\n${notice}to stderr, but wrote\n${err}")
endif()

# Both without TERM, so that neither sends its title to a terminal the test
# may have been started from, and with no input, so that neither waits on it.
foreach(which IN ITEMS shared expected)
    if(which STREQUAL "shared")
        set(path "${WORK}/build/Release/nested_if")
    else()
        set(path "${PROGRAM}")
    endif()
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env --unset=TERM "${path}"
        INPUT_FILE /dev/null
        RESULT_VARIABLE ${which}_result
        OUTPUT_VARIABLE ${which}_out
        ERROR_VARIABLE ${which}_err)
endforeach()
# Held to what the program linked statically does, whatever main.cpp holds.
if(NOT expected_result MATCHES "^[0-9]+$" OR expected_out STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ended with ${expected_result} and wrote\n${expected_out}")
endif()
if(NOT shared_result STREQUAL expected_result OR NOT shared_out STREQUAL expected_out
   OR NOT shared_err STREQUAL expected_err)
    message(FATAL_ERROR
        "the program linked shared exited ${shared_result} and wrote\n${shared_out}\n"
        "and on stderr\n${shared_err}\ninstead of\n${expected_out}")
endif()

file(REMOVE_RECURSE "${WORK}")
