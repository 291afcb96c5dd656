# The report after ctest's summary, report.cmake, fed the runs it must tell
# apart: each case lays out a build's list of failed tests and the answers
# the tests left, and checks what the report prints, row by row.
# Usage: cmake -DREPORT=<report.cmake> -DWORK=dir -P report_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)
set(gate Program.RunsToItsEnd)
set(lesson Lesson.BothTestsHold)
set(lesson_answer "failed\n\nmain.cpp holds a = 99 and b = 200.\n\nThe program wrote:\n")

# A case: <failed> is ctest's list of failed tests, "" for none; ANSWERS
# <name> <text>... the answers left. The run's mark is made before the list,
# unless STALE; UNMARKED, before the log of the run before this one. The
# report's output must match each EXPECT regex and none of the NOT ones; its
# rows must be at most 80 columns, and 22 at most.
function(report_case what failed)
    cmake_parse_arguments(PARSE_ARGV 2 arg "STALE;UNMARKED" "" "ANSWERS;EXPECT;NOT")
    set(build "${WORK}/case")
    file(REMOVE_RECURSE "${build}")
    file(MAKE_DIRECTORY "${build}/answers" "${build}/Testing/Temporary")
    set(list "${build}/Testing/Temporary/LastTestsFailed.log")
    if(arg_UNMARKED)
        # The mark of a run before the last, which ctest's log of the last
        # run follows.
        file(WRITE "${build}/answers/run" "")
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.02)
        file(WRITE "${build}/Testing/Temporary/LastTest.log" "")
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.02)
        file(WRITE "${list}" "${failed}")
    elseif(arg_STALE)
        file(WRITE "${list}" "${failed}")
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.02)
        file(WRITE "${build}/answers/run" "")
    else()
        file(WRITE "${build}/answers/run" "")
        execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.02)
        if(NOT failed STREQUAL "")
            file(WRITE "${list}" "${failed}")
        endif()
    endif()
    set(answers "${arg_ANSWERS}")
    while(NOT answers STREQUAL "")
        list(POP_FRONT answers name text)
        string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" file "${name}")
        # A list cannot hold a ";": SEMICOLON stands for it.
        string(REPLACE "SEMICOLON" ";" text "${text}")
        file(WRITE "${build}/answers/${file}.txt" "${text}")
    endwhile()
    execute_process(COMMAND ${CMAKE_COMMAND} -DBUILD=${build} -DANSWERS=${build}/answers
        -DGATE=${gate} -DLESSON=${lesson} -P ${REPORT}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    judge("${what}" "${status}" "${out}" "${arg_EXPECT}" "${arg_NOT}")
endfunction()

# The verdict on what the report printed.
function(judge what status out expect not)
    set(wrong "")
    if(NOT status EQUAL 0)
        list(APPEND wrong "exit status ${status}")
    endif()
    nested_if_match_all(wrong "${out}" MATCH ${expect} NOT ${not})
    string(REGEX REPLACE "\n$" "" rows "${out}")
    string(REPLACE ";" "," rows "${rows}")
    string(REPLACE "\n" ";" rows "${rows}")
    list(LENGTH rows count)
    if(count GREATER 22)
        list(APPEND wrong "${count} rows")
    endif()
    foreach(row IN LISTS rows)
        string(LENGTH "${row}" size)
        if(size GREATER 80)
            list(APPEND wrong "a row of ${size} columns")
        endif()
    endforeach()
    nested_if_case("${what}" "${wrong}" "${out}")
endfunction()

report_case("a run in which nothing failed says nothing" "" NOT ".")
report_case("a list from an earlier run says nothing" "7:${lesson}\n" STALE
    ANSWERS ${lesson} "${lesson_answer}" NOT ".")
report_case("a run that its first test did not begin says nothing" "7:${lesson}\n" UNMARKED
    ANSWERS ${lesson} "${lesson_answer}" NOT ".")
report_case("a run that only the lesson failed shows its report alone" "7:${lesson}\n"
    ANSWERS ${lesson} "${lesson_answer}"
    EXPECT "^\nmain.cpp holds a = 99 and b = 200.\n\nThe program wrote:\n$"
    NOT "What the tests found")
report_case("a failed test's first paragraph is its answer, the lesson after it"
    "3:Input.IsNeverRead\n7:${lesson}\n"
    ANSWERS Input.IsNeverRead "failed\nThe program reads its input.\n\nDetail not shown.\n"
    ${lesson} "${lesson_answer}"
    EXPECT "What the tests found:\n- Input.IsNeverRead: The program reads its input.\n\nmain"
    NOT "Detail not shown")
report_case("one sentence is told once, with how many more tests gave it"
    "4:Cases/A.B/one\n5:Cases/A.B/two\n6:Cases/A.B/three\n"
    ANSWERS Cases/A.B/one "failed\nThe same.\n" Cases/A.B/two "failed\nThe same.\n"
    Cases/A.B/three "failed\nThe same.\n"
    EXPECT "\n- Cases/A.B/one and 2 more: The same.\n" NOT "two|three")
report_case("a test that never ended gave no answer" "4:Slow.Test\n"
    ANSWERS Slow.Test "no answer\n" EXPECT "- Slow.Test: it gave no answer: it was stopped")
report_case("a test that left nothing gave no answer" "4:Checks.Script\n"
    EXPECT "- Checks.Script: it gave no answer. Its output, if any, is above.")
report_case("a skipped test's reason is not part of its answer's name"
    "4:Docs.DiagramsRender (skipped: no mermaid)\n"
    ANSWERS Docs.DiagramsRender "failed\nA diagram does not render.\n"
    EXPECT "A diagram does not render.")
report_case("where the first test failed, those that need it did not run"
    "1:${gate}\n2:Output.IsExactlyItsLines\n3:Input.IsNeverRead\n7:${lesson}\n"
    ANSWERS ${gate} "failed\nThe program was stopped by signal SIGABRT.\n"
    ${lesson} "${lesson_answer}"
    EXPECT "- ${gate}: The program was stopped by signal SIGABRT.\n\nmain"
    NOT "Output.IsExactlyItsLines|Input.IsNeverRead")
report_case("a semicolon stays one" "4:A.B\n" ANSWERS A.B "failed\nIt wrote \"xSEMICOLONy\".\n"
    EXPECT "It wrote \"x.y\"\\.\n" NOT "x\\\\")
string(REPEAT "word " 40 long)
report_case("a long answer is wrapped within 80 columns" "4:A.B\n" ANSWERS A.B "failed\n${long}\n"
    EXPECT "\n  word")
set(failed "")
set(answers "")
set(number 10)
while(number LESS 60)
    string(APPEND failed "${number}:Many.Test${number}\n")
    list(APPEND answers Many.Test${number} "failed\nSentence ${number}.\n")
    math(EXPR number "${number} + 1")
endwhile()
list(APPEND answers ${lesson} "${lesson_answer}")
report_case("fifty answers and the lesson's report fit 22 rows" "${failed}7:${lesson}\n"
    ANSWERS ${answers}
    EXPECT "rows more: ctest's list above names each test that failed\\)\n\nmain.cpp holds")

nested_if_cases_end("of the report's cases failed" "The report tells each run as it was.")
