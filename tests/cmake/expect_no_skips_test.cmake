# CI's check that a run skipped exactly the tests its job expects
# (.ci/expect_no_skips.cmake), fed ctest logs that it must take and logs
# that it must refuse.
# Usage: cmake -DSCRIPT=<.ci/expect_no_skips.cmake> -DWORK=<scratch folder>
#              -P expect_no_skips_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

# A test's record in Testing/Temporary/LastTest.log, as ctest writes it;
# SKIPPED makes it one that ctest counted as skipped.
function(record variable number name)
    set(text "${number}/9 Test: ${name}\nCommand: \"prog\"\nOutput:\n")
    string(APPEND text "----------------------------------------------------------\n")
    if(ARGN STREQUAL "SKIPPED")
        string(APPEND text "[  SKIPPED ] ${name}\n<end of output>\n")
        string(APPEND text "Test time =   0.01 sec\n")
        string(APPEND text "----------------------------------------------------------\n")
        string(APPEND text "Test Pass Reason:\n")
        string(APPEND text "Skip regular expression found in output. Regex=[\\[  SKIPPED \\]]\n")
    else()
        string(APPEND text "[  PASSED  ] 1 test.\n<end of output>\n")
        string(APPEND text "Test time =   0.01 sec\n")
        string(APPEND text "----------------------------------------------------------\n")
        string(APPEND text "Test Passed.\n")
    endif()
    string(APPEND text "\"${name}\" end time: Dec 24 12:00 UTC\n")
    string(APPEND text "----------------------------------------------------------\n\n")
    set(${variable} "${${variable}}${text}" PARENT_SCOPE)
endfunction()

set(tmux_test "Cases/InTerminal.SetsTheTitle/stdout_on_screen (skipped: tmux was not found)")
set(log "Start testing: Dec 24 12:00 UTC\n")
string(APPEND log "----------------------------------------------------------\n")
record(log 1 "Program.RunsToItsEnd")
record(log 2 "${tmux_test}" SKIPPED)
record(log 3 "Output.WritesEachLineAsSoonAsItEnds" SKIPPED)
# Listed as skipped by its name alone, whatever its record says.
record(log 4 "Docs.DiagramsRender (skipped: mermaid was not found)")
set(build "${WORK}/build")
file(WRITE "${build}/Testing/Temporary/LastTest.log" "${log}End testing: Dec 24 12:00 UTC\n")

# Runs the check with <expected skips> (NONE: no list) and wants <outcome>.
function(check what outcome list)
    set(args -DBUILD=${build})
    if(NOT list STREQUAL "NONE")
        file(WRITE "${WORK}/expected.txt" "${list}")
        list(APPEND args -DEXPECTED=${WORK}/expected.txt)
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

set(all "# the three\n^Cases/InTerminal\\..* \\(skipped: tmux was not found\\)$\n")
string(APPEND all "^Output\\.WritesEachLineAsSoonAsItEnds$\n")
string(APPEND all "^Docs\\.DiagramsRender \\(skipped: mermaid\n")
check("every skip expected" takes "${all}")
check("skips where none are expected" refuses NONE)
check("a skip the list does not name" refuses "^Cases/InTerminal\\.\n^Docs\\.\n")
check("a test skipped by its name alone, unnamed" refuses
    "^Cases/InTerminal\\.\n^Output\\.WritesEachLineAsSoonAsItEnds$\n")
check("an expected skip that did not happen" refuses "${all}^Cases/SystemCalls\\.\n")
check("the right test skipped for another reason" refuses
    "^Cases/InTerminal\\..* \\(skipped: strace was not found\\)$\n^Output\\.\n^Docs\\.\n")

# A run with no skip at all, and no list.
set(log "Start testing: Dec 24 12:00 UTC\n")
record(log 1 "Program.RunsToItsEnd")
file(WRITE "${build}/Testing/Temporary/LastTest.log" "${log}End testing: Dec 24 12:00 UTC\n")
check("a run with no skip" takes NONE)
# No log: ctest has not run.
file(REMOVE "${build}/Testing/Temporary/LastTest.log")
check("a build folder where ctest has not run" refuses NONE)

nested_if_cases_end("of the cases were judged wrongly by ${SCRIPT}"
    "${SCRIPT} takes what it should and refuses what it should")
