# Writes the tests' copy of main.cpp, in which a and b take other values just
# before the outer test: main.cpp as it is, with, before its first line that
# starts with `if (`, a line that sets a and b from the environment
# (tests/copy_values.h) in the type main.cpp declares them with, and a name
# for each that the lines after it use. Nothing else is read, so any
# declaration that C++ takes serves, and `#line` keeps main.cpp's own line
# numbers for whatever the compiler says. A byte-order mark stays first and
# CR LF line ends stay, as a Windows editor saves them. Where main.cpp has no
# such line, the copy is a program that says why it cannot be made; where the
# copy does not compile, copy_compile.cmake builds one that says so.
# Usage: cmake -DSOURCE=main.cpp -DOUTPUT=copy.cpp -P make_variant.cmake
# Included by variants.cmake for nested_if_cxx_integer alone.

# <value> as a C++ literal of type int (with <suffix>, long long): the least
# int is written as a sum, since its digits alone are an unsigned literal
# that is then negated (MSVC's C4146).
function(nested_if_cxx_integer value suffix out_var)
    if(value LESS -2147483647)
        math(EXPR value "${value} + 1")
        set(${out_var} "${value}${suffix} - 1" PARENT_SCOPE)
    else()
        set(${out_var} "${value}${suffix}" PARENT_SCOPE)
    endif()
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
    return()
endif()
cmake_minimum_required(VERSION 3.22)

# Written only when it changes: an edit of main.cpp that leaves the copy as it
# was compiles it no more.
function(nested_if_write_copy content)
    if(EXISTS "${OUTPUT}")
        # As file(READ) gives it: CR LF as LF.
        file(READ "${OUTPUT}" old)
        string(REPLACE "\r\n" "\n" new "${content}")
        if(old STREQUAL new)
            return()
        endif()
    endif()
    file(WRITE "${OUTPUT}" "${content}")
endfunction()

file(READ "${SOURCE}" text)
# file(READ) gives CR LF as LF: the copy takes CR LF back where main.cpp has it.
file(READ "${SOURCE}" bytes HEX)
set(end "\n")
if(bytes MATCHES "0d0a")
    set(end "\r\n")
endif()
set(mark "")
if(bytes MATCHES "^efbbbf")
    string(SUBSTRING "${text}" 0 3 mark)
    string(SUBSTRING "${text}" 3 -1 text)
endif()
# A newline first, so that a test on the first line starts a line too.
string(PREPEND text "\n")
string(REGEX MATCH "\n[ \t]*if[ \t]*\\(" found "${text}")
set(header "${mark}// Made from ${SOURCE} by make_variant.cmake: do not edit.\n")
string(APPEND header "#include \"copy_values.h\"\n")
if(found STREQUAL "")
    string(CONCAT stand_in "${header}int main()\n{\n    nested_if_copy::cannot(nested_if_copy::"
        "copy_cannot_run, \"it needs a line that starts with 'if (', the outer test, to set a "
        "and b just before, and main.cpp has none\");\n}\n")
    string(REPLACE "\n" "${end}" stand_in "${stand_in}")
    nested_if_write_copy("${stand_in}")
    return()
endif()
string(FIND "${text}" "${found}" at)
string(SUBSTRING "${text}" 1 ${at} before)
math(EXPR after_at "${at} + 1")
string(SUBSTRING "${text}" ${after_at} -1 after)
string(REGEX MATCHALL "\n" newlines "${before}")
list(LENGTH newlines line)
math(EXPR line "${line} + 1")
string(APPEND header "#line 1 \"${SOURCE}\"\n")
# copy_compile.cmake reads the line from "set before line N".
set(values "auto nested_if_a = nested_if_copy::value(\"a\", a); ")
string(APPEND values "auto nested_if_b = nested_if_copy::value(\"b\", b); ")
string(APPEND values "// set before line ${line}\n")
string(APPEND values "#define a nested_if_a\n#define b nested_if_b\n#line ${line}\n")
set(copy "${header}${before}${values}${after}")
string(REPLACE "\n" "${end}" copy "${copy}")
nested_if_write_copy("${copy}")
