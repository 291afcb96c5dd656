# Checks what tests/harness/run_apart.sh, the wrapper of every Wine test, makes
# of a run by what its program's record says (harness/run_record.h): the
# program's own status stands whatever Wine did after it; a program that did
# not reach its end fails; one that never started runs once more, and fails
# if it never starts. Its last line says when Wine's status was not the
# program's. Without a record, a run passes through as it is. With EMULATOR,
# a test that ctest stops at its timeout leaves no program of it running.
# Usage: cmake [-DPROBE_TESTS=<nested_if_probe_tests>]
#              [-DEMULATOR=<emulator> -DTESTS=<nested_if_tests> -DPROBE=<nested_if_probe>]
#              -P run_apart_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

set(run_apart ${CMAKE_CURRENT_LIST_DIR}/../harness/run_apart.sh)
execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE)
set(record ${work}/record)

# Runs <command...> through run_apart.sh with a record of the run, its path
# in the environment as wine.sh gives it, holding the text RECORD before the
# run, and a start limit of 1 s; NO_RECORD: without one. <status> is a
# number; <last_line> is what stderr must end with, or "none" for no word of
# run_apart.sh's own.
function(check name status last_line)
    cmake_parse_arguments(PARSE_ARGV 3 arg "NO_RECORD" "RECORD" "COMMAND")
    set(wrapper sh ${run_apart})
    if(NOT arg_NO_RECORD)
        list(APPEND wrapper --record ${record} --start-limit 1)
        file(WRITE ${record} "${arg_RECORD}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env NESTED_IF_RUN_RECORD=${record}
        ${wrapper} ${arg_COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX REPLACE "\n$" "" err "${err}")
    string(FIND "${err}" "\n" at REVERSE)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${err}" ${at} -1 last)
    set(wrong "")
    if(NOT result STREQUAL status)
        list(APPEND wrong "exit status ${result}, not ${status}")
    endif()
    if(last_line STREQUAL "none")
        if(err MATCHES "run_apart\\.sh:")
            list(APPEND wrong "run_apart.sh spoke: ${last}")
        endif()
    elseif(NOT last STREQUAL last_line)
        list(APPEND wrong "stderr ends with \"${last}\", not \"${last_line}\"")
    endif()
    if(NOT arg_NO_RECORD AND EXISTS ${record})
        list(APPEND wrong "the record was left behind")
        file(REMOVE ${record})
    endif()
    nested_if_case("${name}" "${wrong}" "--- stdout:\n${out}\n--- stderr:\n${err}\n")
endfunction()

# A stand-in for a program under Wine: sh, which writes <lines> into its
# record and then runs <then> (its commands on lines of their own: a semicolon
# would split the CMake list). With FIRST, its first run runs <first> alone.
set(once_mark ${work}/ran-once)
function(check_run name status last_line lines then)
    cmake_parse_arguments(PARSE_ARGV 5 arg "" "FIRST;RECORD" "")
    set(script "")
    foreach(line IN LISTS lines)
        string(APPEND script "echo ${line} >>\"$NESTED_IF_RUN_RECORD\"\n")
    endforeach()
    if(DEFINED arg_FIRST)
        set(script "test -e '${once_mark}' || { touch '${once_mark}'\n${arg_FIRST}\n}\n${script}")
    endif()
    file(REMOVE ${once_mark})
    check("${name}" ${status} "${last_line}" RECORD "${arg_RECORD}"
        COMMAND sh -c "${script}${then}")
    file(REMOVE ${once_mark})
endfunction()

set(ended "began;ended 0")
set(failed "began;ended 1")
set(segv [[kill -SEGV $$]])
set(said "run_apart.sh: the program")
set(no_start "run_apart.sh: no record of the program's start (Wine exited ")
check_run("a passing run" 0 none "${ended}" "exit 0")
check_run("a failing run" 1 none "${failed}" "exit 1")
check_run("Wine crashing after a pass" 0
    "${said} ended with 0, then Wine exited 139: Wine's own fault" "${ended}" "${segv}")
check_run("Wine crashing after a failure" 1
    "${said} ended with 1, then Wine exited 139: Wine's own fault" "${failed}" "${segv}")
check_run("Wine exiting 0 after a failure" 1
    "${said} ended with 1, then Wine exited 0: Wine's own fault" "${failed}" "exit 0")
check_run("a crash before the end" 139 "${said} did not reach its end (Wine exited 139)"
    began "echo '[  PASSED  ] 1 test.'\n${segv}")
check_run("an exit 0 before the end" 1 "${said} did not reach its end (Wine exited 0)"
    began "exit 0")
check_run("an exit 3 before the end" 3 "${said} did not reach its end (Wine exited 3)"
    began "exit 3")
# Nothing of the program ran, so it runs once more, and that run decides.
set(again "; ran it once more")
check_run("a start that fails once" 0 "${no_start}1)${again}" "${ended}" "exit 0"
    FIRST "exit 1")
check_run("a start that fails once, with Wine exiting 0" 1 "${no_start}0)${again}" "${failed}"
    "exit 1" FIRST "exit 0")
check_run("a start that fails once, with Wine's output" 0 "${no_start}1)${again}" "${ended}"
    "exit 0" FIRST "echo '[  PASSED  ] 1 test.'\nexit 1")
set(stuck "run_apart.sh: no start of the program in 1 s, so Wine was stopped")
check_run("a start that is stuck once" 0 "${stuck}${again}" "${ended}" "exit 0"
    FIRST "exec sleep 30")
check_run("a start that is stuck twice" 143 "${stuck}" "" "exec sleep 30")
check_run("a program that began and takes longer than the start limit" 0 none began
    "sleep 2\necho ended 0 >>\"$NESTED_IF_RUN_RECORD\"")
check_run("a start that fails twice, with Wine exiting 0" 1 "${no_start}0)" "" "exit 0")
check_run("a start that fails twice" 5 "${no_start}5)" "" "exit 5")
check_run("a test's result line and no record" 1 "${no_start}0)" ""
    "echo '[  PASSED  ] 1 test.'\nexit 0")
check_run("a record left from an earlier run" 1 "${no_start}0)" "" "exit 0"
    RECORD "began\nended 0\n")
check_run("an end not written as a number" 1 "${said} did not reach its end (Wine exited 0)"
    "began;ended zero" "exit 0")
# A command with no record passes through as it is.
foreach(code IN ITEMS 0 1 139)
    check("exit status ${code}, without a record" ${code} none NO_RECORD
        COMMAND sh -c "exit ${code}")
endforeach()
# The probe's own tests keep their record as every test program does, and
# keep it to themselves.
if(PROBE_TESTS)
    foreach(case IN ITEMS Passes:0 Fails:1 KeepsItsRunRecordToItself:0)
        string(REPLACE ":" ";" case "${case}")
        list(GET case 0 test)
        list(GET case 1 code)
        check("the probe's Probe.${test}, with its record" ${code} none
            COMMAND ${PROBE_TESTS} --gtest_filter=Probe.${test})
    endforeach()
endif()
file(REMOVE_RECURSE ${work})

# With a Windows build's emulator: a test that ctest stops at its timeout
# while its program runs leaves nothing running. Wine starts a Windows
# program as a process of its own, not a child of the test's, so only
# Windows' own means (a job) end it with the test.
if(EMULATOR)
    execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(command "")
    foreach(word IN LISTS EMULATOR TESTS)
        string(APPEND command " [==[${word}]==]")
    endforeach()
    # The harness's own test of a program that never ends, stopped by ctest
    # before the harness stops the program.
    file(WRITE ${work}/CTestTestfile.cmake "add_test(stopped ${command} "
        "--gtest_filter=Harness.StopsAProgramThatNeverEndsAtItsLimit)\n"
        "set_tests_properties(stopped PROPERTIES TIMEOUT 1.5)\n")
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${work}
        OUTPUT_VARIABLE out ERROR_VARIABLE err)
    file(REMOVE_RECURSE ${work})
    # Under Wine a program's process is named by its path; a moment for the
    # system to end what is ending.
    execute_process(COMMAND sh -c [[i=0
        while pgrep -f "^$0 never" >/dev/null && [ $i -lt 30 ]
        do sleep 0.1; i=$((i + 1)); done
        pgrep -f "^$0 never"]] "${PROBE}" OUTPUT_VARIABLE left OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(wrong "")
    if(NOT out MATCHES "Timeout")
        set(wrong "ctest did not stop the test at its timeout")
    elseif(left)
        string(REPLACE "\n" " " left "${left}")
        set(wrong "the program it started was still running: ${left}")
        execute_process(COMMAND kill -KILL ${left})
    endif()
    nested_if_case("a test stopped at ctest's timeout, under the emulator" "${wrong}"
        "--- ctest:\n${out}${err}")
endif()

nested_if_cases_end("of the cases did not end as they should"
    "Every case ended as it should through run_apart.sh")
