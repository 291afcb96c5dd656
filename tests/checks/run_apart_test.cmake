# Checks what tests/harness/run_apart.sh, the wrapper of every Wine test, makes
# of a command that dies of a signal: the status stays a failure, and its last
# line says whether the test had ended first, with the test's result line.
# Commands that end on their own pass through as they are; where Wine's failure
# was its own alone, the command runs once more. With EMULATOR, a test that
# ctest stops at its timeout leaves no program of it running.
# Usage: cmake [-DEMULATOR=<emulator> -DTESTS=<nested_if_tests> -DPROBE=<nested_if_probe>]
#              -P run_apart_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

set(run_apart ${CMAKE_CURRENT_LIST_DIR}/../harness/run_apart.sh)
set(passed "[  PASSED  ] 1 test.")
set(failed "[  FAILED  ] 1 test, listed below:")
set(crash "run_apart.sh: Wine crashed at exit (signal 11) after the test ended: ")

# Runs <script> (sh, its commands on lines of their own: a semicolon would split
# the CMake list) through run_apart.sh, itself or through env(1) as the Wine
# tests give it (<how>: shell or env). <status> is a number or
# "non-zero"; <last_line> is what stderr must end with, or "none" for no word
# of run_apart.sh's own.
function(check name how script status last_line)
    set(command sh -c "${script}")
    if(how STREQUAL "env")
        set(command env NESTED_IF_RUN_APART_TEST=1 ${command})
    endif()
    execute_process(COMMAND sh ${run_apart} ${command}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX REPLACE "\n$" "" err "${err}")
    string(FIND "${err}" "\n" at REVERSE)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${err}" ${at} -1 last)
    set(wrong "")
    if(status STREQUAL "non-zero")
        if(result EQUAL 0)
            list(APPEND wrong "exit status 0, not a failure")
        endif()
    elseif(NOT result STREQUAL status)
        list(APPEND wrong "exit status ${result}, not ${status}")
    endif()
    if(last_line STREQUAL "none")
        if(err MATCHES "run_apart\\.sh:")
            list(APPEND wrong "run_apart.sh spoke: ${last}")
        endif()
    elseif(NOT last STREQUAL last_line)
        list(APPEND wrong "stderr ends with \"${last}\", not \"${last_line}\"")
    endif()
    nested_if_case("${name}" "${wrong}" "--- stdout:\n${out}\n--- stderr:\n${err}\n")
endfunction()

set(segv [[kill -SEGV $$]])
check("a passing test" shell "echo '${passed}'" 0 none)
check("a failing test" shell "echo '${failed}'\nexit 1" 1 none)
check("a crash after a pass" shell "echo '${passed}'\n${segv}" 139 "${crash}${passed}")
check("a crash after a failure" shell "echo '${failed}'\n${segv}" 139 "${crash}${failed}")
check("a crash after a pass, through env" env "echo '${passed}'\n${segv}" 139
    "${crash}${passed}")
check("a crash with no result" shell "echo partial\n${segv}" 139
    "run_apart.sh: Wine died of signal 11, with no test result written")
check("a crash after a result line that is not the last word" shell
    "echo '${passed}'\necho more\n${segv}" 139 "${crash}${passed}")
check("a crash after two result lines, named by the last" shell
    "echo '${passed}'\necho '${failed}'\n${segv}" 139 "${crash}${failed}")
check("an abort with no result" shell [[kill -ABRT $$]] 134
    "run_apart.sh: Wine died of signal 6, with no test result written")
check("a status above 128 that is no signal's" shell "echo out\nexit 128" 128 none)
# Wine's start.exe says why in the console's language and code page; the name
# of the call is the part that reads the same in each.
check("start.exe failing to start the program" shell
    "echo 'Vyzov ShellExecuteEx provalilsya: Vnutrennyaya oshibka.'\nexit 1" 1
    "run_apart.sh: Wine's start.exe could not start the program (ShellExecuteEx failed)")
check("a program that names ShellExecuteEx and passes" shell
    "echo 'ShellExecuteEx'\necho '${passed}'" 0 none)
# Wine's own failures where the test had passed or never started run once more,
# and that run decides: <script_once> goes wrong on its first run only.
set(once_mark ${CMAKE_CURRENT_BINARY_DIR}/run-apart-once)
set(again "run_apart.sh: ran it once more, as the first run went wrong: ")
function(check_once name script_once status last_line)
    file(REMOVE ${once_mark})
    check("${name}" shell "test -e '${once_mark}' && echo '${passed}' && exit 0
touch '${once_mark}'
${script_once}" ${status} "${last_line}")
    file(REMOVE ${once_mark})
endfunction()
string(REPLACE "run_apart.sh: " "${again}" crash_again "${crash}")
check_once("a crash after a pass, once" "echo '${passed}'\n${segv}" 0 "${crash_again}${passed}")
check_once("start.exe failing once" "echo 'ShellExecuteEx failed'\nexit 1" 0
    "${again}Wine's start.exe could not start the program (ShellExecuteEx failed)")
check_once("a crash after a failure, once" "echo '${failed}'\n${segv}" 139 "${crash}${failed}")
check_once("a crash with no result, once" "echo partial\n${segv}" 139
    "run_apart.sh: Wine died of signal 11, with no test result written")
check_once("a failing test, once" "echo '${failed}'\nexit 1" 1 none)
check_once("nothing written and exit 1, once" "exit 1" 0
    "${again}Wine exited 1 with nothing written: the program never started")
check("nothing written and exit 1" shell "exit 1" 1
    "run_apart.sh: Wine exited 1 with nothing written: the program never started")
check("nothing written and exit 0" shell "exit 0" 0 none)
check_once("only stderr written and exit 1, once" "echo oops >&2\nexit 1" 1 none)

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
