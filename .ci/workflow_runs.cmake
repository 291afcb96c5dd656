# Fails unless each step of the hosted workflow that runs one of a doc's
# marked commands runs it as the doc gives it: a line of the step's script
# that is, after its indent, the command itself. A step's name says which
# command it runs: "Run command, cmd.exe" run-cmd, "Compile command, cl"
# compile-cl, and "Run command", "Test command" or "Compile command", with
# or without more after a comma, run, test or compile. JOBS names the jobs
# that must have such a step for each of their markers.
# usage: cmake -DWORKFLOW=<file> -DDOC=<file>
#              "-DJOBS=<job>=<marker>,<marker>...;<job>=..." -P .ci/workflow_runs.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/docs.cmake)
set(workflow_step "${CMAKE_CURRENT_LIST_DIR}/workflow_step")

# The marker of a step's name, or "".
function(marker_of name variable)
    set(marker "")
    if(name STREQUAL "Run command, cmd.exe")
        set(marker run-cmd)
    elseif(name STREQUAL "Compile command, cl")
        set(marker compile-cl)
    elseif(name MATCHES "^(Run|Test|Compile) command(,.*)?$")
        string(TOLOWER "${CMAKE_MATCH_1}" marker)
    endif()
    set(${variable} "${marker}" PARENT_SCOPE)
endfunction()

# Whether <text> has <command> as a line of its own, indented by blanks
# only: a regular expression of the command would need its brackets and
# dots escaped, so a search for the text between a line's blanks and its end.
function(has_line text command variable)
    set(${variable} FALSE PARENT_SCOPE)
    set(rest "\n${text}\n")
    string(LENGTH "${command}\n" size)
    while(TRUE)
        string(FIND "${rest}" "${command}\n" at)
        if(at EQUAL -1)
            return()
        endif()
        string(SUBSTRING "${rest}" 0 ${at} before)
        math(EXPR next "${at} + ${size} - 1")
        string(SUBSTRING "${rest}" ${next} -1 rest)
        if(before MATCHES "\n *$")
            set(${variable} TRUE PARENT_SCOPE)
            return()
        endif()
    endwhile()
endfunction()

execute_process(COMMAND bash "${workflow_step}" --list "${WORKFLOW}"
    OUTPUT_VARIABLE steps RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${WORKFLOW}: its run steps cannot be listed")
endif()
string(STRIP "${steps}" steps)
string(REPLACE ";" "\\;" steps "${steps}")
string(REPLACE "\n" ";" steps "${steps}")

set(wrong "")
set(ran "")
foreach(step IN LISTS steps)
    string(REPLACE "\t" ";" fields "${step}")
    list(GET fields 0 job)
    list(GET fields 1 name)
    marker_of("${name}" marker)
    if(marker STREQUAL "")
        continue()
    endif()
    ci_doc_command(command "${DOC}" "${marker}")
    execute_process(COMMAND bash "${workflow_step}" "${job}" "${name}" "${WORKFLOW}"
        OUTPUT_VARIABLE script RESULT_VARIABLE failed)
    has_line("${script}" "${command}" found)
    if(failed OR NOT found)
        string(APPEND wrong "  ${job}, \"${name}\" does not run ${marker}: ${command}\n")
    else()
        list(APPEND ran "${job}=${marker}")
    endif()
endforeach()
foreach(entry IN LISTS JOBS)
    string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
    set(job "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" markers "${CMAKE_MATCH_2}")
    foreach(marker IN LISTS markers)
        if(NOT "${job}=${marker}" IN_LIST ran)
            string(APPEND wrong "  ${job} has no step that runs ${marker} as written\n")
        endif()
    endforeach()
endforeach()
if(NOT wrong STREQUAL "")
    message(FATAL_ERROR
        "${WORKFLOW} does not run these commands of ${DOC} as a line of their own:\n${wrong}")
endif()
message(STATUS "${WORKFLOW} runs ${DOC}'s commands as written in each of its steps: ${JOBS}")
