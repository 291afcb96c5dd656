# Programs that are meant to write what another program writes do so, byte for
# byte, with exit status 0.
# Usage: cmake -DEXPECTED=program "-DPROGRAMS=one;two" -P same_output_test.cmake
cmake_minimum_required(VERSION 3.22)

# Their input empty, so that none waits on the keyboard of whoever runs the tests.
if(CMAKE_HOST_WIN32)
    set(no_input NUL)
else()
    set(no_input /dev/null)
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=TERM "${EXPECTED}"
    INPUT_FILE ${no_input} RESULT_VARIABLE result OUTPUT_VARIABLE expected)
if(NOT result EQUAL 0 OR expected STREQUAL "")
    message(FATAL_ERROR "${EXPECTED} exited ${result} and wrote\n${expected}")
endif()
foreach(program IN LISTS PROGRAMS)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=TERM "${program}"
        INPUT_FILE ${no_input} RESULT_VARIABLE result OUTPUT_VARIABLE out)
    if(NOT result EQUAL 0 OR NOT out STREQUAL expected)
        message(FATAL_ERROR
            "${program} exited ${result} and wrote\n${out}\ninstead of\n${expected}")
    endif()
endforeach()
