# The harness's own proof, harness_test.cmake, can fail: run through stand-in
# emulators that each lose a part of a result, it names every result that did
# not arrive, counts them, and fails; through one that loses nothing, it
# passes.
# Usage: cmake -DPROBE=<nested_if_probe> -DPROBE_TESTS=<nested_if_probe_tests>
#              -P harness_proof_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

# First the verdicts that harness_test.cmake shares with every script of
# cases (cases.cmake), checked directly rather than through them: a case that
# fails is told and counted, and fails the script; one that passes does not.
# <wrong> goes to both cases, or with ONLY_SECOND to the second alone.
function(expect_verdicts wrong status said)
    set(first_wrong "${wrong}")
    if("ONLY_SECOND" IN_LIST ARGN)
        set(first_wrong "")
    endif()
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/cases_probe.cmake"
        "include(\"${CMAKE_CURRENT_LIST_DIR}/cases.cmake\")
nested_if_case(first \"${first_wrong}\" \"\")
nested_if_case(second \"${wrong}\" \"\")
nested_if_cases_end(\"of the cases failed\" \"none failed\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -P "${CMAKE_CURRENT_BINARY_DIR}/cases_probe.cmake"
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/cases_probe.cmake")
    if(NOT result STREQUAL status OR NOT out MATCHES "${said}")
        message(FATAL_ERROR "cases.cmake, with wrong = \"${wrong}\": exit status ${result}, "
            "not ${status}, or no \"${said}\" in:\n${out}")
    endif()
endfunction()
expect_verdicts("" 0 "ok: first\nok: second\nnone failed")
expect_verdicts("it broke" 1
    "FAILED: first: it broke\n.*FAILED: second: it broke\n.*2 of the cases failed")
expect_verdicts("it broke" 1 "ok: first\nFAILED: second: it broke\n.*1 of the cases failed"
    ONLY_SECOND)

# The results that harness_test.cmake checks, by the names it gives them.
set(results "the probe exits 0" "the probe exits 3" "a passing case" "a failing case"
    "a skipped case")

# Runs the proof with the emulator sh -c '<shell>' and checks that it fails
# for each of <lost...>, and for no other result.
function(check what shell)
    set(lost "${ARGN}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} "-DEMULATOR=sh;-c;${shell};sh" -DPROBE=${PROBE}
                -DPROBE_TESTS=${PROBE_TESTS} -P ${CMAKE_CURRENT_LIST_DIR}/harness_test.cmake
        RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
    set(wrong "")
    foreach(name IN LISTS results)
        string(FIND "${said}" "FAILED: ${name}:" failed_at)
        string(FIND "${said}" "ok: ${name}\n" ok_at)
        if(name IN_LIST lost AND (failed_at EQUAL -1 OR NOT ok_at EQUAL -1))
            list(APPEND wrong "did not fail \"${name}\"")
        elseif(NOT name IN_LIST lost AND (ok_at EQUAL -1 OR NOT failed_at EQUAL -1))
            list(APPEND wrong "did not pass \"${name}\"")
        endif()
    endforeach()
    list(LENGTH lost count)
    if(count EQUAL 0 AND NOT result EQUAL 0)
        list(APPEND wrong "failed")
    elseif(count GREATER 0 AND result EQUAL 0)
        list(APPEND wrong "passed")
    elseif(count GREATER 0 AND NOT said MATCHES "\n *${count} of the results did not arrive")
        list(APPEND wrong "did not count ${count} results that did not arrive")
    endif()
    nested_if_case("${what}" "${wrong}" "--- the proof said:\n${said}")
endfunction()

# what | the emulator's shell command | the results it loses
check("an emulator that loses nothing" [["$@"]])
check("an emulator that turns every exit status into 0" [["$@" || true]]
    "the probe exits 3" "a failing case")
check("an emulator that loses stdout" [["$@" >/dev/null]] ${results})
check("an emulator that loses stderr" [["$@" 2>/dev/null]]
    "the probe exits 0" "the probe exits 3")

nested_if_cases_end("of the stand-in emulators were judged wrongly by harness_test.cmake"
    "harness_test.cmake caught each result that a stand-in emulator lost")
