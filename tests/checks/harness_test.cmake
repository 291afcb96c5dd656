# Runs the probe programs through a command that tests are run with, and
# checks that what they end with arrives as it is: an exit status, what they
# write, and GoogleTest's verdict on a passing, a failing and a skipped case.
# Usage: cmake "-DEMULATOR=<command;arg...>" [-DRECORDED=<arg>] -DPROBE=<nested_if_probe>
#              -DPROBE_TESTS=<nested_if_probe_tests> -P harness_test.cmake
# An empty EMULATOR runs the probes directly. RECORDED is what the emulator
# takes for a program that keeps a record of its run, as the probe's tests do.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

# Runs <program> <args...> through the emulator and checks its exit status:
# <expected> is a number, or "non-zero". Then each <text> must be in stdout
# (after OUT) or stderr (after ERR).
function(check what expected program)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "ARGS;OUT;ERR")
    set(emulator ${EMULATOR})
    if(program STREQUAL PROBE_TESTS)
        list(APPEND emulator ${RECORDED})
    endif()
    execute_process(COMMAND ${emulator} ${program} ${arg_ARGS}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(wrong "")
    if(expected STREQUAL "non-zero")
        if(NOT status MATCHES "^[0-9]+$" OR status EQUAL 0)
            list(APPEND wrong "exit status ${status}, not a non-zero one")
        endif()
    elseif(NOT status STREQUAL expected)
        list(APPEND wrong "exit status ${status}, not ${expected}")
    endif()
    foreach(stream IN ITEMS OUT ERR)
        foreach(text IN LISTS arg_${stream})
            string(TOLOWER "${stream}" name)
            string(FIND "${${name}}" "${text}" at)
            if(at EQUAL -1)
                list(APPEND wrong "no \"${text}\" in std${name}")
            endif()
        endforeach()
    endforeach()
    nested_if_case("${what}" "${wrong}" "--- stdout:\n${out}\n--- stderr:\n${err}\n")
endfunction()

foreach(code IN ITEMS 0 3)
    check("the probe exits ${code}" ${code} "${PROBE}"
        ARGS ${code} "out ${code}" "err ${code}" OUT "out ${code}" ERR "err ${code}")
endforeach()
check("a passing case" 0 "${PROBE_TESTS}" ARGS --gtest_filter=Probe.Passes
    OUT "[  PASSED  ] 1 test")
check("a failing case" non-zero "${PROBE_TESTS}" ARGS --gtest_filter=Probe.Fails
    OUT "[  FAILED  ] Probe.Fails")
check("a skipped case" 0 "${PROBE_TESTS}" ARGS --gtest_filter=Probe.Skips
    OUT "[  SKIPPED ] Probe.Skips")

nested_if_cases_end("of the results did not arrive as they are, through: ${EMULATOR}"
    "Every result arrived as it is, through: ${EMULATOR}")
