# The copies of main.cpp with other values are made from the declarations of
# a and b however C++ spells them on a line of their own, with a commented-out
# one beside them, and in CR LF files; any other declaration stops the build
# with one message that names main.cpp and its line.
# Usage: cmake -DSCRIPT=make_variant.cmake -DWORK=dir -P variant_spellings_test.cmake
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# A main.cpp whose body is <body>, its lines separated by "|", with <end> at
# the end of each line.
function(nested_if_main_cpp body end out_var)
    string(REPLACE "|" "${end}" body "${body}")
    set(${out_var} "int main()${end}{${end}${body}${end}    return a == b;${end}}${end}"
        PARENT_SCOPE)
endfunction()

# Makes the copy with a = 7 and b the least int from the main.cpp of <body>,
# and checks that it is the main.cpp of <copy>, or when <copy> is "stops at
# N", that the build stops with one message naming main.cpp, line N.
function(nested_if_check name body copy)
    set(end "\n")
    if(name MATCHES "crlf")
        set(end "\r\n")
    endif()
    nested_if_main_cpp("${body}" "${end}" text)
    set(dir "${WORK}/${name}")
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${dir}/main.cpp" "${text}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${dir}/main.cpp -DOUTPUT_DIR=${dir}
                -DVARIANTS=x:7:-2147483648 -P ${SCRIPT}
        RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
    set(wrong "")
    if(copy MATCHES "^stops at ([0-9]*)$")
        set(where "${dir}/main.cpp:${CMAKE_MATCH_1}:")
        if(NOT CMAKE_MATCH_1)
            set(where "${dir}/main.cpp: ")
        endif()
        string(REGEX MATCHALL "CMake Error" errors "${err}")
        list(LENGTH errors count)
        # The message is wrapped at blanks, never within a path.
        string(REGEX REPLACE "\n *" " " err_flat "${err}")
        string(FIND "${err_flat}" "${where}" at)
        if(status EQUAL 0 OR NOT count EQUAL 1 OR at EQUAL -1)
            set(wrong "expected one message naming ${where}, got status ${status}:\n${err}")
        elseif(EXISTS "${dir}/main_x.cpp")
            set(wrong "stopped, yet wrote a copy")
        endif()
    else()
        # CMake reads a CR LF file as LF alone, which the compiler takes as well.
        nested_if_main_cpp("${copy}" "\n" expected)
        if(NOT status EQUAL 0)
            set(wrong "stopped with status ${status}:\n${err}")
        else()
            file(READ "${dir}/main_x.cpp" written)
            if(NOT written STREQUAL expected)
                set(wrong "the copy is\n${written}\nexpected\n${expected}")
            endif()
        endif()
    endif()
    if(wrong)
        message(SEND_ERROR "${name}: ${wrong}")
    else()
        message(STATUS "${name}: as expected")
    endif()
endfunction()

set(b "    int b = 200;")
set(b_least "    int b = -2147483647 - 1;")
set(a_7 "    int a = 7;")
nested_if_check(the_lessons "    int a = 100;|${b}" "${a_7}|${b_least}")
nested_if_check(no_blanks "    int a=99;|    int b=200;" "${a_7}|${b_least}")
nested_if_check(braces "    int a{99};|    int b{200};" "${a_7}|${b_least}")
nested_if_check(equals_braces "    int a = {99};|${b}" "${a_7}|${b_least}")
nested_if_check(parentheses "    int a(99);|${b}" "${a_7}|${b_least}")
nested_if_check(a_sum "    int a = 100 - 1;|${b}" "${a_7}|${b_least}")
nested_if_check(hexadecimal "    int a = 0x64;|${b}" "${a_7}|${b_least}")
nested_if_check(const_and_a_comment_after "\tconst int a = 100; // the lesson|${b}"
    "\tconst int a = 7; // the lesson|${b_least}")
nested_if_check(the_old_line_a_comment "    // int a = 100;|    int a = 99;|${b}"
    "    // int a = 100;|${a_7}|${b_least}")
nested_if_check(on_the_first_line "int a = 99;|${b}" "int a = 7;|${b_least}")
nested_if_check(crlf "    int a = 99;|${b}" "${a_7}|${b_least}")
nested_if_check(two_on_a_line "    int a = 100, b = 200;" "stops at 3")
nested_if_check(two_declarations "    int a = 100;|    int a = 99;|${b}" "stops at 4")
nested_if_check(over_two_lines "    int a =|        99;|${b}" "stops at 3")
nested_if_check(a_double "    double a = 100;|${b}" "stops at 3")
nested_if_check(b_missing "    int a = 100;" "stops at ")
