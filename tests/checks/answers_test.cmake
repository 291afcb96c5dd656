# What each kind of failed test leaves for the report after ctest's summary
# (harness/answers.h), with the probe's tests of known results: its first
# ADD_FAILURE() or FAIL(), without what follows its first paragraph in the
# report but kept here whole; an assertion's dump is no answer; a test that
# never ended leaves "no answer"; one that passed or skipped leaves nothing;
# and the run's first test takes away what an earlier run left.
# A script test leaves its answer the same way, through answered.cmake: the
# text of its FATAL_ERROR, or nothing when it passes.
# Usage: cmake -DPROBE_TESTS=<nested_if_probe_tests> -DANSWERED=<answered.cmake> -DWORK=dir
#              -P answers_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/Earlier.Run.txt" "failed\nan earlier run's answer\n")
foreach(filter IN ITEMS "Probe.Passes:Probe.Fails*:Probe.Skips" "Probe.Aborts")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "NESTED_IF_ANSWERS=${WORK}"
        NESTED_IF_ANSWERS_FIRST=Probe.Passes ${PROBE_TESTS} --gtest_filter=${filter}
        OUTPUT_QUIET ERROR_QUIET)
endforeach()

foreach(script IN ITEMS Script.Fails Script.Passes)
    if(script STREQUAL "Script.Fails")
        file(WRITE "${WORK}/${script}.cmake"
            "set(a \"it\")\nmessage(STATUS \"said\")\n"
            "message(FATAL_ERROR \"\${a} fails\" \" so\")\n")
    else()
        file(WRITE "${WORK}/${script}.cmake" "message(STATUS \"it passes\")\n")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -DNESTED_IF_SCRIPT=${WORK}/${script}.cmake
        -DNESTED_IF_ANSWER=${WORK}/${script}.txt -P ${ANSWERED} OUTPUT_QUIET ERROR_QUIET)
endforeach()

# Each answer file as it must be, or NONE where there must be none.
set(cases
    Probe.Fails "failed\nthis case fails, as it should"
    Probe.FailsAnAssertion "failed\n"
    Probe.FailsTwice "failed\nthe first failure\n\nwith detail"
    Probe.Aborts "no answer\n"
    Script.Fails "failed\nit fails so\n"
    Script.Passes NONE
    Probe.Passes NONE
    Probe.Skips NONE
    Earlier.Run NONE)
while(NOT cases STREQUAL "")
    list(POP_FRONT cases test expected)
    set(path "${WORK}/${test}.txt")
    set(wrong "")
    set(text "")
    if(EXISTS "${path}")
        file(READ "${path}" text)
    endif()
    if(expected STREQUAL "NONE" AND EXISTS "${path}")
        set(wrong "it left an answer")
    elseif(NOT expected STREQUAL "NONE" AND NOT text STREQUAL expected)
        set(wrong "its answer is not \"${expected}\"")
    endif()
    nested_if_case("${test}" "${wrong}" "${text}\n")
endwhile()
nested_if_cases_end("of the answers are not as the tests left them"
    "Each kind of test leaves its answer as it must.")
