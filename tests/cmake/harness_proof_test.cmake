# The harness's own proof, harness_test.cmake, can fail: run through stand-in
# emulators that each lose a part of a result, it names every result that did
# not arrive, counts them, and fails; through one that loses nothing, it
# passes.
# Usage: cmake -DPROBE=<nested_if_probe> -DPROBE_TESTS=<nested_if_probe_tests>
#              -P harness_proof_test.cmake
cmake_minimum_required(VERSION 3.22)

# The results that harness_test.cmake checks, by the names it gives them.
set(results "the probe exits 0" "the probe exits 3" "a passing case" "a failing case"
    "a skipped case")

set(failures 0)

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
    if(wrong)
        list(JOIN wrong ", " wrong)
        message("FAILED: ${what}: the proof ${wrong}\n--- it said:\n${said}---")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    else()
        message("ok: ${what}")
    endif()
endfunction()

# what | the emulator's shell command | the results it loses
check("an emulator that loses nothing" [["$@"]])
check("an emulator that turns every exit status into 0" [["$@" || true]]
    "the probe exits 3" "a failing case")
check("an emulator that loses stdout" [["$@" >/dev/null]] ${results})
check("an emulator that loses stderr" [["$@" 2>/dev/null]]
    "the probe exits 0" "the probe exits 3")

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} of the stand-in emulators were judged wrongly by "
        "harness_test.cmake")
endif()
message("harness_test.cmake caught each result that a stand-in emulator lost")
