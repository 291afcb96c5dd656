# The tests' copy of main.cpp is made from every spelling of the declarations
# of a and b, since it reads none of them: main.cpp as it is, with the line
# that gives a and b their values inserted just before the first line that
# starts with `if (`, and `#line` keeping main.cpp's line numbers; in CR LF
# files too. A main.cpp without such a line gives the copy that says so.
# Usage: cmake -DSCRIPT=make_variant.cmake -DWORK=dir -P variant_spellings_test.cmake
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs the script in this process, as a run of its own would but without
# starting one, in a scope of its own.
function(nested_if_make_copy source output)
    # The script's own inputs, as -D gives them to it.
    # cmake-lint: disable=C0103
    set(SOURCE ${source})
    set(OUTPUT ${output})
    include(${SCRIPT})
endfunction()

# Makes the copy of the main.cpp whose lines are <body> (separated by "|"),
# and checks that it is that main.cpp with the values set before line <line>,
# or with <line> "none", the copy that says main.cpp has no outer test.
function(nested_if_check name body line)
    set(end "\n")
    if(name MATCHES "crlf")
        set(end "\r\n")
    endif()
    string(REPLACE "|" "${end}" text "int main()|{|${body}|    return 0;|}|")
    set(dir "${WORK}/${name}")
    file(MAKE_DIRECTORY "${dir}")
    file(WRITE "${dir}/main.cpp" "${text}")
    nested_if_make_copy(${dir}/main.cpp ${dir}/copy.cpp)
    set(header "// Made from ${dir}/main.cpp by make_variant.cmake: do not edit.\n")
    string(APPEND header "#include \"copy_values.h\"\n")
    if(line STREQUAL "none")
        string(CONCAT expected "${header}int main()\n{\n    nested_if_copy::cannot(\"it needs a "
            "line that starts with 'if (', the outer test, to set a and b just before, and "
            "main.cpp has none\");\n}\n")
    else()
        # The lines before <line>, then the values, then the rest. CMake reads
        # a CR LF file as LF alone, which the compiler takes as well.
        string(REPLACE "\r\n" "\n" text "${text}")
        set(after "${text}")
        set(before_length 0)
        set(number 1)
        while(number LESS line)
            string(FIND "${after}" "\n" at)
            math(EXPR at "${at} + 1")
            string(SUBSTRING "${after}" ${at} -1 after)
            math(EXPR before_length "${before_length} + ${at}")
            math(EXPR number "${number} + 1")
        endwhile()
        string(SUBSTRING "${text}" 0 ${before_length} before)
        string(CONCAT expected "${header}#line 1 \"${dir}/main.cpp\"\n${before}"
            "auto nested_if_a = nested_if_copy::value<decltype(a)>(\"a\"); "
            "auto nested_if_b = nested_if_copy::value<decltype(b)>(\"b\");\n"
            "#define a nested_if_a\n#define b nested_if_b\n#line ${line}\n${after}")
    endif()
    set(wrong "")
    file(READ "${dir}/copy.cpp" written)
    if(NOT written STREQUAL expected)
        set(wrong "the copy is\n${written}\nexpected\n${expected}")
    endif()
    if(wrong)
        message(SEND_ERROR "${name}: ${wrong}")
    else()
        message(STATUS "${name}: as expected")
    endif()
endfunction()

set(if "    if (a == 100) {|        if (b == 200) {|        }|    }")
nested_if_check(the_lessons "    int a = 100;|    int b = 200;||${if}" 6)
nested_if_check(no_blanks "    int a=99;|    int b=200;|    if(a==100){|    }" 5)
nested_if_check(braces "    int a{99};|    int b{200};|${if}" 5)
nested_if_check(equals_braces "    int a = {99};|    int b = 200;|${if}" 5)
nested_if_check(parentheses "    int a(99);|    int b(200);|${if}" 5)
nested_if_check(a_sum "    int a = 100 - 1;|    int b = 2 * 100;|${if}" 5)
nested_if_check(two_on_a_line "    int a = 100, b = 200;|${if}" 4)
nested_if_check(over_two_lines "    int a =|        99;|    int b = 200;|${if}" 6)
nested_if_check(const_and_long "    const int a = 100; // the lesson|    long b = 200;|${if}" 5)
nested_if_check(assigned_after "    int a;|    int b;|    a = 99;|    b = 200;|${if}" 7)
nested_if_check(a_double "    double a = 99.5;|    int b = 200;|${if}" 5)
nested_if_check(an_if_in_a_comment "    int a = 100, b = 200;|    // if (a) ...|${if}" 5)
nested_if_check(nested_the_other_way
    "    int a = 100, b = 200;|    if (b == 200) {|        if (a == 100) {|        }|    }" 4)
nested_if_check(on_the_first_line "int a = 99; int b = 200;|if (a == 100) {}" 4)
nested_if_check(crlf "    int a = 99;|    int b = 200;|${if}" 5)
nested_if_check(no_if "    int a = 100, b = 200;|    return a == 100 && b == 200 ? 0 : 1;" none)
