# The tests' copy of main.cpp is made from every spelling of the declarations
# of a and b, since it reads none of them: main.cpp as it is, with the line
# that gives a and b their values inserted just before the first line that
# starts with `if (`, and `#line` keeping main.cpp's line numbers; a
# byte-order mark stays first and CR LF line ends stay. A main.cpp without
# such a line gives the copy that says so. Where the copy does not compile,
# copy_compile.cmake, beside the script, compiles a stand-in that says why in
# its place, fed here a compiler that refuses what it is told to.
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
# or with <line> "none", the copy that says main.cpp has no outer test. A
# <name> with "crlf" in it has CR LF line ends; one with "bom", a byte-order
# mark.
function(nested_if_check name body line)
    set(end "\n")
    if(name MATCHES "crlf")
        set(end "\r\n")
    endif()
    set(mark "")
    if(name MATCHES "bom")
        string(ASCII 239 187 191 mark)
    endif()
    string(REPLACE "|" "\n" text "int main()|{|${body}|    return 0;|}|")
    set(dir "${WORK}/${name}")
    file(MAKE_DIRECTORY "${dir}")
    string(REPLACE "\n" "${end}" written "${mark}${text}")
    file(WRITE "${dir}/main.cpp" "${written}")
    nested_if_make_copy(${dir}/main.cpp ${dir}/copy.cpp)
    set(header "${mark}// Made from ${dir}/main.cpp by make_variant.cmake: do not edit.\n")
    string(APPEND header "#include \"copy_values.h\"\n")
    if(line STREQUAL "none")
        string(CONCAT expected "${header}int main()\n{\n    nested_if_copy::cannot(nested_if_copy::"
            "copy_cannot_run, \"it needs a line that starts with 'if (', the outer test, to set a "
            "and b just before, and main.cpp has none\");\n}\n")
    else()
        # The lines before <line>, then the values, then the rest.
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
            "auto nested_if_a = nested_if_copy::value(\"a\", a); "
            "auto nested_if_b = nested_if_copy::value(\"b\", b); // set before line ${line}\n"
            "#define a nested_if_a\n#define b nested_if_b\n#line ${line}\n${after}")
    endif()
    string(REPLACE "\n" "${end}" expected "${expected}")
    # As bytes: file(READ) would give CR LF as LF.
    file(READ "${dir}/copy.cpp" written HEX)
    string(HEX "${expected}" expected_bytes)
    if(written STREQUAL expected_bytes)
        message(STATUS "${name}: as expected")
    else()
        file(READ "${dir}/copy.cpp" shown)
        message(SEND_ERROR "${name}: the copy is\n${shown}\nexpected\n${expected}\n"
            "as bytes, the copy is\n${written}\nexpected\n${expected_bytes}")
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
nested_if_check(bom "    int a = 99;|    int b = 200;|${if}" 5)
nested_if_check(bom_and_crlf "    unsigned a = 100;|    short b = 200;|${if}" 5)
nested_if_check(crlf_no_if "    int a = 100, b = 200;|    return 0;" none)
nested_if_check(no_if "    int a = 100, b = 200;|    return a == 100 && b == 200 ? 0 : 1;" none)
nested_if_check(the_types
    "    const unsigned long long a = 100;|    auto b = 200;|    bool c = true;|${if}" 6)
nested_if_check(spaced_and_turned
    "    int a = 100;|    int b = 200;|    // the outer test|    if ( 100==a ) {|    }" 6)


# The copy's compile, through copy_compile.cmake, with a compiler that takes
# a source and an object and refuses a source that holds <refused>: the
# object holds the source it was given.
get_filename_component(launcher "${SCRIPT}" DIRECTORY)
set(launcher "${launcher}/copy_compile.cmake")
file(WRITE "${WORK}/compiler.cmake" [[
math(EXPR source_at "${CMAKE_ARGC} - 2")
math(EXPR object_at "${CMAKE_ARGC} - 1")
file(READ "${CMAKE_ARGV${source_at}}" text)
string(FIND "${text}" "${REFUSED}" refused)
if(NOT refused EQUAL -1)
    message(NOTICE "${CMAKE_ARGV${source_at}}:5:48: error: ‘a’ was not declared in this scope")
    message(FATAL_ERROR "refused")
endif()
file(WRITE "${CMAKE_ARGV${object_at}}" "${text}")
]])

# Compiles the copy <source>, as the compiler is given it (relative: to
# ${WORK}/compile, where the compiler then runs), with the compiler refusing
# what holds <refused>, and checks that the compile <ends> (0, or "fails"),
# that the object holds <holds>, and that what it said holds the text after
# them, and no "main.cpp:" but where that text has it.
function(nested_if_check_compile name source refused ends holds)
    string(CONCAT said ${ARGN})
    set(dir "${WORK}")
    if(NOT IS_ABSOLUTE "${source}")
        set(dir "${WORK}/compile")
    endif()
    file(REMOVE "${WORK}/${name}.o")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DCOPY=${WORK}/compile/copy/main.cpp
                -DSTAND_IN=${WORK}/compile/stand_in_${name}.cpp -P ${launcher}
                -- ${CMAKE_COMMAND} -DREFUSED=${refused} -P ${WORK}/compiler.cmake
                -- ${source} ${WORK}/${name}.o
        WORKING_DIRECTORY ${dir}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(wrong "")
    if(ends STREQUAL "fails")
        if(status EQUAL 0)
            string(APPEND wrong "it succeeded, where it fails; ")
        endif()
    elseif(NOT status EQUAL 0)
        string(APPEND wrong "it failed (${status}), where it succeeds; ")
    endif()
    set(object "")
    if(EXISTS "${WORK}/${name}.o")
        file(READ "${WORK}/${name}.o" object)
    endif()
    string(FIND "${object}" "${holds}" at)
    if(at EQUAL -1)
        string(APPEND wrong "its object holds\n${object}\nwithout\n${holds}\n; ")
    endif()
    string(FIND "${out}${err}" "${said}" at)
    if(at EQUAL -1)
        string(APPEND wrong "it said\n${out}${err}\nwithout\n${said}\n; ")
    endif()
    if(NOT said MATCHES "main\\.cpp:" AND "${out}${err}" MATCHES "main\\.cpp:")
        string(APPEND wrong "it said\n${out}${err}\nwhich names main.cpp as an error would; ")
    endif()
    if(wrong)
        message(SEND_ERROR "compile ${name}: ${wrong}")
    else()
        message(STATUS "compile ${name}: as expected")
    endif()
endfunction()

file(MAKE_DIRECTORY "${WORK}/compile/copy")
file(WRITE "${WORK}/compile/copy/main.cpp"
    "int a = 100;\nauto nested_if_a = f(a); // set before line 5\nwhatever\n")
string(CONCAT why "it sets a and b just before line 5 of main.cpp, the first that starts with "
    "'if (', and there the copy does not compile: 'a' was not declared in this scope")
nested_if_check_compile(compiles ${WORK}/compile/copy/main.cpp nothing 0 "whatever" "")
nested_if_check_compile(refused ${WORK}/compile/copy/main.cpp whatever 0
    "R\"nested_if(${why})nested_if\""
    "copy of main.cpp, which gives a and b other values, does not compile: 'a' was not declared")
# As Ninja gives it, relative to the build folder.
nested_if_check_compile(refused_relative copy/main.cpp whatever 0
    "R\"nested_if(${why})nested_if\"" "a program that says so stands in for it")
# A stand-in refused too: the compiler's own words on the copy, and the build
# stops.
nested_if_check_compile(stand_in_refused ${WORK}/compile/copy/main.cpp int fails
    "" "main.cpp:5:48: error: ‘a’ was not declared in this scope")
