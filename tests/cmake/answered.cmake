# Runs the test script NESTED_IF_SCRIPT, with the variables it was given, so
# that it leaves its answer for the report after ctest's summary, as the
# GoogleTest tests do (harness/answers.h): "no answer" while it runs, its
# first error's text if it fails, nothing if it passes.
# Usage: cmake -DNESTED_IF_SCRIPT=<script> -DNESTED_IF_ANSWER=<file> -D...
#              -P answered.cmake
cmake_minimum_required(VERSION 3.22)
file(WRITE "${NESTED_IF_ANSWER}" "no answer\n")
# A script fails with message(FATAL_ERROR): its text is the answer.
function(message mode)
    if(mode STREQUAL "FATAL_ERROR")
        string(CONCAT text ${ARGN})
        file(WRITE "${NESTED_IF_ANSWER}" "failed\n${text}\n")
    endif()
    _message(${mode} ${ARGN})
endfunction()
include("${NESTED_IF_SCRIPT}")
file(REMOVE "${NESTED_IF_ANSWER}")
