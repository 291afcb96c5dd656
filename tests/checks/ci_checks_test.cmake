# CI's check of a built program, .ci/expect_lines.cmake, passes the program
# that writes README.md's output block with its platform's line end, nothing
# on stderr, exit status 0, and rejects every other one, for its reason. The
# check runs from a copy beside a README.md of known lines; the probe stands
# in for each program, in the emulator's place, so PROGRAM gives only the name
# that the line end goes by.
# Usage: cmake -DSOURCE=<source dir> -DPROBE=<nested_if_probe> -DWORK=<dir>
#              -P ci_checks_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/.ci")
file(COPY "${SOURCE}/.ci/expect_lines.cmake" DESTINATION "${WORK}/.ci")

# The block of other values comes first: a check that took any block marked
# "output" would read it.
set(readme "# A program

<!-- output a=99 -->
```
Other line
```

It prints:

<!-- output -->
```
First line
Second line: 2
```

<!-- run -->
```sh
./program
```
")
set(lines "First line\nSecond line: 2\n")
string(REPLACE "\n" "\r\n" crlf_lines "${lines}")

# What the check says for each fault it finds.
set(reason_out "stdout is not README.md's output block")
set(reason_err "stderr is not empty")
set(reason_status "exit status [0-9]+, not 0")

# <verdict> is "passed", or the one of out, err and status whose reason the
# check must give, for a program named PROGRAM (default: program) that writes
# OUT, and ERR (nothing), and exits with STATUS (0), where README.md's lines
# end with README_END (LF).
function(check what verdict)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PROGRAM;STATUS;OUT;ERR;README_END" "")
    if(NOT DEFINED arg_PROGRAM)
        set(arg_PROGRAM program)
    endif()
    if(NOT DEFINED arg_STATUS)
        set(arg_STATUS 0)
    endif()
    if(NOT DEFINED arg_README_END)
        set(arg_README_END "\n")
    endif()
    string(REPLACE "\n" "${arg_README_END}" text "${readme}")
    file(WRITE "${WORK}/README.md" "${text}")
    set(probe "${PROBE}" ${arg_STATUS} "${arg_OUT}")
    if(NOT arg_ERR STREQUAL "")
        list(APPEND probe "${arg_ERR}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${WORK}/${arg_PROGRAM}" "-DEMULATOR=${probe};--"
                -P "${WORK}/.ci/expect_lines.cmake"
        WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
    set(wrong "")
    if(verdict STREQUAL "passed" AND NOT result EQUAL 0)
        set(wrong "rejected it")
    elseif(NOT verdict STREQUAL "passed" AND result EQUAL 0)
        set(wrong "passed it")
    endif()
    foreach(reason IN ITEMS out err status)
        if(said MATCHES "${reason_${reason}}" AND NOT reason STREQUAL verdict)
            list(APPEND wrong "said \"${reason_${reason}}\"")
        elseif(NOT said MATCHES "${reason_${reason}}" AND reason STREQUAL verdict)
            list(APPEND wrong "did not say \"${reason_${reason}}\"")
        endif()
    endforeach()
    nested_if_case("${what}: ${verdict}" "${wrong}" "--- the check said:\n${said}")
endfunction()

check("the lines with LF" passed OUT "${lines}")
check("the lines with CR LF, from a .exe" passed PROGRAM program.exe OUT "${crlf_lines}")
check("a README checked out with CR LF" passed README_END "\r\n" OUT "${lines}")
check("a README with CR LF, a .exe" passed README_END "\r\n" PROGRAM program.exe
    OUT "${crlf_lines}")
check("a line that differs" out OUT "First line\nSecond line: 3\n")
check("the block of other values" out OUT "Other line\n")
check("a line fewer" out OUT "First line\n")
check("a line more" out OUT "${lines}Third line\n")
check("nothing at all" out OUT "")
check("no line end after the last line" out OUT "First line\nSecond line: 2")
check("LF where CR LF is due" out PROGRAM program.exe OUT "${lines}")
check("CR LF where LF is due" out OUT "${crlf_lines}")
check("CR LF where LF is due, README with CR LF" out README_END "\r\n" OUT "${crlf_lines}")
check("one CR LF among LF" out OUT "First line\r\nSecond line: 2\n")
check("one LF among CR LF" out PROGRAM program.exe OUT "First line\r\nSecond line: 2\n")
check("a warning on stderr" err OUT "${lines}" ERR "warning: something\n")
check("a line end alone on stderr" err OUT "${lines}" ERR "\n")
check("exit status 1" status STATUS 1 OUT "${lines}")
check("exit status 3, from a .exe" status STATUS 3 PROGRAM program.exe OUT "${crlf_lines}")

file(REMOVE_RECURSE "${WORK}")
nested_if_cases_end("of the cases were judged wrongly by .ci/expect_lines.cmake"
    "Each program was judged as it must be by .ci/expect_lines.cmake")
