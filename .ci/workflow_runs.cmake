# Fails unless the hosted workflow runs each of a doc's marked commands as
# the doc gives it: a line that is, after its indent, the command itself.
# usage: cmake -DWORKFLOW=<file> -DDOC=<file> -DMARKERS=<marker>,<marker>...
#              -P .ci/workflow_runs.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/docs.cmake)
file(READ "${WORKFLOW}" workflow)
string(REPLACE "\r\n" "\n" workflow "\n${workflow}\n")
string(REPLACE "," ";" markers "${MARKERS}")
set(missing "")
foreach(marker IN LISTS markers)
    ci_doc_command(command "${DOC}" "${marker}")
    # Indented by blanks only, and the whole line: a regular expression of the
    # command would need its brackets and dots escaped, so a search for the
    # text between a line's blanks and its end.
    set(found FALSE)
    set(rest "${workflow}")
    while(TRUE)
        string(FIND "${rest}" "${command}\n" at)
        if(at EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${rest}" 0 ${at} before)
        string(LENGTH "${command}\n" size)
        math(EXPR next "${at} + ${size} - 1")
        string(SUBSTRING "${rest}" ${next} -1 rest)
        if(before MATCHES "\n *$")
            set(found TRUE)
            break()
        endif()
    endwhile()
    if(NOT found)
        string(APPEND missing "  ${marker}: ${command}\n")
    endif()
endforeach()
if(NOT missing STREQUAL "")
    message(FATAL_ERROR
        "${WORKFLOW} does not run these commands of ${DOC} as a line of their own:\n${missing}")
endif()
message(STATUS "${WORKFLOW} runs ${DOC}'s commands ${MARKERS} as written")
