# Configures and builds the project with a compiler that has no static
# libraries, as on a system without them installed: configure must say so in
# one line and link the runtime shared, and the program must still work.
# Usage: cmake -DSOURCE=dir -DWORK=dir -DCXX=compiler -DGENERATOR=name
#              -DSETSID=setsid -P static_fallback_test.cmake
cmake_minimum_required(VERSION 3.22)

# Run from a terminal, the program would set that terminal's title.
if(NOT SETSID)
    message(NOTICE "skipped: setsid was not found when the build was configured")
    return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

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

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}/build" -G "${GENERATOR}"
            -DCMAKE_CXX_COMPILER=${compiler} -DBUILD_TESTING=OFF
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${out}${err}")
endif()
set(notice "nested_if: the toolchain cannot link the runtime statically, so it is linked shared\n")
if(NOT err STREQUAL notice)
    message(FATAL_ERROR "configure should have written just\n${notice}to stderr, but wrote\n${err}")
endif()

execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" --config Release
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "build failed:\n${out}${err}")
endif()

execute_process(
    COMMAND "${SETSID}" "${WORK}/build/Release/nested_if"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
set(lines "Value of a is 100 and b is 200\nExact value of a is : 100\nExact value of b is : 200\n")
if(NOT result EQUAL 0 OR NOT out STREQUAL lines OR NOT err STREQUAL "")
    message(FATAL_ERROR "the program linked shared exited ${result} and wrote\n${out}\nand on stderr\n${err}")
endif()

file(REMOVE_RECURSE "${WORK}")
