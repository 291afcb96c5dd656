# CI's check that a run skipped exactly what its facilities allow
# (.ci/expect_no_skips.cmake), fed builds and ctest logs that it must take
# and ones that it must refuse.
# Usage: cmake -DSCRIPT=<.ci/expect_no_skips.cmake> -DWORK=<scratch folder>
#              -P expect_no_skips_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

set(build "${WORK}/build")
file(REMOVE_RECURSE "${build}")

# A build's record of its facilities, as configure writes it: tmux turned
# off, mermaid not found, strace there, and a console that the tests may find
# missing as they run.
function(write_record)
    set(text "set(facilities tmux;strace;mermaid;console)\n")
    macro(facility name state why tests at_run_time)
        string(APPEND text "set(${name}_state ${state})\n" "set(${name}_why_not [==[${why}]==])\n"
            "set(${name}_tests [==[${tests}]==])\n" "set(${name}_at_run_time ${at_run_time})\n")
    endmacro()
    facility(tmux off "tmux was not found" "^(.*InTerminal\\..*)$" FALSE)
    facility(strace there "strace was not found" "^(.*SystemCalls\\..*)$" FALSE)
    facility(mermaid absent "mermaid was not found" "^(Docs\\.DiagramsRender)$" FALSE)
    facility(console there "the emulator gives the tests no console" "^(.*ConsoleTitle\\..*)$"
        TRUE)
    file(WRITE "${build}/nested_if_facilities.cmake" "${text}")
endfunction()

# A test's record in Testing/Temporary/LastTest.log, as ctest writes it, for
# a test that PASSED, passed as its output MATCHED what it must, FAILED or
# was SKIPPED, with <output> as its output.
function(record variable number name outcome output)
    set(text "${number}/9 Testing: ${name}\n${number}/9 Test: ${name}\nCommand: \"prog\"\n")
    string(APPEND text "Output:\n----------------------------------------------------------\n")
    string(APPEND text "${output}<end of output>\nTest time =   0.01 sec\n")
    string(APPEND text "----------------------------------------------------------\n")
    if(outcome STREQUAL "SKIPPED")
        string(APPEND text "Test Pass Reason:\n")
        string(APPEND text "Skip regular expression found in output. Regex=[\\[  SKIPPED \\]]\n")
    elseif(outcome STREQUAL "PASSED")
        string(APPEND text "Test Passed.\n")
    elseif(outcome STREQUAL "MATCHED")
        string(APPEND text "Test Pass Reason:\n")
        string(APPEND text "Required regular expression found. Regex=[Exact value]\n")
    else()
        string(APPEND text "Test Failed.\n")
    endif()
    string(APPEND text "\"${name}\" end time: Dec 24 12:00 UTC\n")
    string(APPEND text "----------------------------------------------------------\n\n")
    set(${variable} "${${variable}}${text}" PARENT_SCOPE)
endfunction()

set(skipped "[ RUN      ] X\nfile.cpp:1: Skipped\n")
set(tmux_test "Cases/InTerminal.SetsTheTitle/stdout_on_screen")
set(console_test "Stdout/ConsoleTitle.IsSet/to_a_pipe")
# A run as configured above: the gate passed, tmux's test and mermaid's were
# skipped with their reasons in their names, a strace test ran, and a console
# test found no console as it ran.
set(gate "")
record(gate 1 "Program.RunsToItsEnd" PASSED "[  PASSED  ] 1 test.\n")
set(tmux "")
record(tmux 2 "${tmux_test} (skipped: tmux was not found)" SKIPPED
    "${skipped}tmux was not found\n\n[  SKIPPED ] 1 test\n")
set(mermaid "")
record(mermaid 3 "Docs.DiagramsRender (skipped: mermaid was not found)" SKIPPED
    "skipped: mermaid was not found\n")
set(strace "")
record(strace 4 "Cases/SystemCalls.AreTheTitles/terminal" PASSED "[  PASSED  ] 1 test.\n")
set(console "")
record(console 5 "${console_test}" SKIPPED
    "${skipped}the tests have no console: start them in a console window\n\n[  SKIPPED ] 1\n")
set(run "${gate}${tmux}${mermaid}${strace}${console}")

# Runs the check on a log of <records>, with SKIPS <skips> (NONE: not given),
# and wants <outcome>.
function(check what outcome skips records)
    write_record()
    file(WRITE "${build}/Testing/Temporary/LastTest.log"
        "Start testing: Dec 24 12:00 UTC\n"
        "----------------------------------------------------------\n"
        "${records}End testing: Dec 24 12:00 UTC\n")
    set(args -DBUILD=${build})
    if(NOT skips STREQUAL "NONE")
        list(APPEND args "-DSKIPS=${skips}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} ${args} -P ${SCRIPT}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(wrong "")
    if(outcome STREQUAL "takes" AND NOT status EQUAL 0)
        set(wrong "it refuses it")
    elseif(outcome STREQUAL "refuses" AND status EQUAL 0)
        set(wrong "it takes it")
    endif()
    nested_if_case("${what}" "${wrong}" "--- the check said:\n${out}${err}")
endfunction()

check("a hosted image's run, what its configure found absent accepted" takes ABSENT "${run}")
check("the same run, each facility named" takes "tmux,mermaid,console" "${run}")
check("skips where no facility is accepted" refuses NONE "${run}")
check("a facility found absent, where only those turned off are accepted" refuses OFF
    "${gate}${tmux}${mermaid}")
check("a test that found its facility missing as it ran, where only those turned off are accepted"
    refuses OFF "${gate}${tmux}${console}")
check("a test that found its facility missing as it ran, that facility not accepted" refuses
    "tmux,mermaid" "${run}")
check("a facility named that the build has" refuses "tmux,mermaid,console,strace" "${run}")
check("a facility named that the build does not know" refuses "tmux,mermaid,console,gdb"
    "${run}")
check("the turned-off facility's skips alone" takes OFF "${gate}${tmux}${strace}")

set(ran "")
record(ran 2 "${tmux_test}" PASSED "[  PASSED  ] 1 test.\n")
check("a test of a facility turned off that ran: its skip did not work" refuses ABSENT
    "${gate}${ran}${mermaid}")
set(other "")
record(other 2 "${tmux_test} (skipped: strace was not found)" SKIPPED "${skipped}strace\n")
check("a test skipped for another facility's reason" refuses ABSENT "${gate}${other}")
set(stranger "")
record(stranger 2 "Output.IsExactlyItsLines (skipped: tmux was not found)" SKIPPED "")
check("a skip in a test that no facility takes" refuses ABSENT "${gate}${stranger}")
set(unexplained "")
record(unexplained 5 "${console_test}" SKIPPED "[  SKIPPED ] 1\n")
check("a test skipped as it ran without saying why" refuses ABSENT "${gate}${unexplained}")
set(not_its_own "")
record(not_its_own 5 "Output.IsExactlyItsLines" SKIPPED "${skipped}no console\n")
check("a test skipped as it ran that no such facility takes" refuses ABSENT
    "${gate}${not_its_own}")
set(counted_as_passed "")
record(counted_as_passed 3 "Docs.DiagramsRender (skipped: mermaid was not found)" PASSED
    "mermaid was not found\n")
check("a test named as skipped that ctest counted as passed" refuses ABSENT
    "${gate}${counted_as_passed}")
set(failed "")
record(failed 6 "Output.IsExactlyItsLines" FAILED "Expected equality\n")
check("a failed test" refuses ABSENT "${run}${failed}")
check("a run with no skip" takes NONE "${gate}${strace}")
set(matched "")
record(matched 6 "Plain.RunsTheProgram" MATCHED "Exact value of b is : 200\n")
check("a test that passed as its output matched" takes NONE "${gate}${matched}")
check("a log without any test's record" refuses NONE "")

# No log: ctest has not run; no record: the build was not configured here.
file(REMOVE "${build}/Testing/Temporary/LastTest.log")
execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD=${build} -P ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
    nested_if_case("a build folder where ctest has not run" "it takes it" "")
endif()
file(REMOVE "${build}/nested_if_facilities.cmake")
file(WRITE "${build}/Testing/Temporary/LastTest.log" "${gate}")
execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD=${build} -P ${SCRIPT}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
    nested_if_case("a build folder without the record of its facilities" "it takes it" "")
endif()

nested_if_cases_end("of the cases were judged wrongly by ${SCRIPT}"
    "${SCRIPT} takes what it should and refuses what it should")
