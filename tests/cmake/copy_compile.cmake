# Compiles the tests' copy of main.cpp as the build asks; where the compiler
# refuses it, compiles in its place a program that says why, so that the
# build goes on and the tests that run the copy skip, saying so. main.cpp
# itself built, and the compiler's words on the copy are left out: they would
# name main.cpp for an error that only the copy has.
# Usage, as nested_if_copy's compiler launcher (Makefile and Ninja
# generators; the others have no such hook and compile the copy directly):
#   cmake -DCOPY=<copy's source> -DSTAND_IN=<source to write> -P copy_compile.cmake
#         -- <compiler> <arguments>
cmake_minimum_required(VERSION 3.22)

file(REAL_PATH "${COPY}" copy)
set(command "")
set(stand_in_command "")
set(arguments OFF)
set(i 0)
while(i LESS CMAKE_ARGC)
    set(argument "${CMAKE_ARGV${i}}")
    math(EXPR i "${i} + 1")
    if(NOT arguments)
        if(argument STREQUAL "--")
            set(arguments ON)
        endif()
        continue()
    endif()
    list(APPEND command "${argument}")
    # The copy's source, as the generator spells it: relative to the folder
    # the compiler runs in, or absolute.
    set(stand_in_argument "${argument}")
    file(TO_CMAKE_PATH "${argument}" path)
    get_filename_component(name "${path}" NAME)
    get_filename_component(copy_name "${copy}" NAME)
    if(name STREQUAL copy_name AND EXISTS "${path}")
        file(REAL_PATH "${path}" path)
        if(path STREQUAL copy)
            set(stand_in_argument "${STAND_IN}")
        endif()
    endif()
    list(APPEND stand_in_command "${stand_in_argument}")
endwhile()

# Runs <command...>, giving what it writes to the build: its stdout as it is
# (Ninja reads MSVC's /showIncludes there), its stderr after.
function(nested_if_pass_on out err)
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${out}")
    file(READ "${err}" text)
    string(REGEX REPLACE "\n$" "" text "${text}")
    if(NOT text STREQUAL "")
        message(NOTICE "${text}")
    endif()
endfunction()

set(out "${STAND_IN}.out")
set(err "${STAND_IN}.err")
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_FILE "${out}" ERROR_FILE "${err}")
if(status EQUAL 0)
    nested_if_pass_on("${out}" "${err}")
    return()
endif()

# The compiler's first error, without the place: GCC's and Clang's
# "error: ...", MSVC's "error C2065: ...".
file(READ "${out}" said)
file(READ "${err}" said_on_stderr)
string(APPEND said "\n${said_on_stderr}")
foreach(quote "‘" "’" "“" "”")
    string(REPLACE "${quote}" "'" said "${said}")
endforeach()
set(error "")
if(said MATCHES "error( [A-Z]+[0-9]+)?: ([^\r\n]+)")
    string(STRIP "${CMAKE_MATCH_2}" error)
    string(LENGTH "${error}" size)
    if(size GREATER 160)
        string(SUBSTRING "${error}" 0 157 error)
        string(APPEND error "...")
    endif()
    set(error ": ${error}")
endif()
set(where "")
file(READ "${COPY}" copy_text)
if(copy_text MATCHES "// set before line ([0-9]+)")
    set(where " just before line ${CMAKE_MATCH_1} of main.cpp, the first that starts with 'if ('")
endif()
set(why "it sets a and b${where}, and there the copy does not compile${error}")
file(WRITE "${STAND_IN}"
    "// Stands in for the tests' copy of main.cpp, which does not compile.\n"
    "#include \"copy_values.h\"\n"
    "int main()\n{\n"
    "    nested_if_copy::cannot(nested_if_copy::copy_cannot_run,\n"
    "                           R\"nested_if(${why})nested_if\");\n"
    "}\n")
execute_process(COMMAND ${stand_in_command} RESULT_VARIABLE stand_in_status
    OUTPUT_FILE "${out}.stand_in" ERROR_FILE "${err}.stand_in")
if(NOT stand_in_status EQUAL 0)
    # Not the copy's fault then: the compiler's own words on the copy.
    nested_if_pass_on("${out}" "${err}")
    nested_if_pass_on("${out}.stand_in" "${err}.stand_in")
    message(FATAL_ERROR "Neither the tests' copy of main.cpp nor its stand-in compiles.")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${out}.stand_in")
message(NOTICE "The tests' copy of main.cpp, which gives a and b other values, does not compile"
    "${error}; a program that says so stands in for it, and the tests that run it skip.")
