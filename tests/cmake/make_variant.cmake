# Writes copies of main.cpp in which a and b start with other values: for each
# "<name>:<a>:<b>" of VARIANTS (separated by "|"), OUTPUT_DIR/main_<name>.cpp.
# The declarations may be spelt any way that C++ allows on a line of their
# own, `int a = 99;`, `int a{99};`, `int a = 100 - 1;`, and a commented-out
# one is left alone; anything else stops the build with one message that
# names main.cpp and the line.
# Usage: cmake -DSOURCE=main.cpp -DOUTPUT_DIR=dir "-DVARIANTS=a_99_b_200:99:200|..."
#        -P make_variant.cmake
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

# The number of the line that the character at <offset> of <text> is on,
# where <text> starts with the newline that ends a line 0.
function(nested_if_line_at text offset out_var)
    math(EXPR offset "${offset} + 1")
    string(SUBSTRING "${text}" 0 ${offset} before)
    string(REGEX MATCHALL "\n" newlines "${before}")
    list(LENGTH newlines line)
    set(${out_var} ${line} PARENT_SCOPE)
endfunction()

file(READ "${SOURCE}" text)
# A newline first, so that a declaration on the first line starts a line too.
string(PREPEND text "\n")
set(blank "[ \t]*")
set(words "const|constexpr|static|volatile|signed|unsigned|short|long|int|auto")
foreach(name IN ITEMS a b)
    # The declaration alone on its line, its initializer `= ...`, `{...}`, `= {...}` or `(...)`.
    set(declaration_${name} "(\n${blank}((${words})[ \t]+)+${name})${blank}")
    string(APPEND declaration_${name}
        "(=[^;,{}\n]*|=${blank}{[^;,}\n]*}|{[^;,}\n]*}|\\([^;,)\n]*\\))${blank};")
    # The line of each declaration.
    set(rest "${text}")
    set(offset 0)
    set(lines "")
    while(TRUE)
        string(REGEX MATCH "${declaration_${name}}" found "${rest}")
        if(found STREQUAL "")
            break()
        endif()
        string(FIND "${rest}" "${found}" at)
        math(EXPR start "${offset} + ${at}")
        nested_if_line_at("${text}" ${start} line)
        list(APPEND lines ${line})
        string(LENGTH "${found}" found_length)
        math(EXPR next "${at} + ${found_length}")
        string(SUBSTRING "${rest}" ${next} -1 rest)
        math(EXPR offset "${offset} + ${next}")
    endwhile()
    list(LENGTH lines count)
    # A copy that silently kept the value it was to change would test nothing.
    set(why "the copies of the program with other values of a and b")
    set(lesson_a 100)
    set(lesson_b 200)
    set(forms "'int ${name} = ${lesson_${name}};', 'int ${name}{${lesson_${name}}};' or ")
    string(APPEND forms "'int ${name} = ${lesson_${name}} + 1;'")
    if(count GREATER 1)
        list(GET lines 0 first)
        list(GET lines 1 second)
        message(FATAL_ERROR "${SOURCE}:${second}: a second declaration of ${name}, after the one "
            "on line ${first}: ${why} would not know which to change. Keep one, or make the "
            "other a comment.")
    elseif(count EQUAL 0)
        # The line that looks most like one: the first, not a comment, that
        # gives the name a value.
        string(REGEX MATCH "\n${blank}[^/ \t\n]([^\n]*[^A-Za-z0-9_\n])?${name}${blank}(=[^=]|[{(])"
            found "${text}")
        if(found STREQUAL "")
            message(FATAL_ERROR "${SOURCE}: no declaration of ${name}, such as ${forms}, "
                "for ${why} to change.")
        endif()
        string(FIND "${text}" "${found}" at)
        nested_if_line_at("${text}" ${at} line)
        message(FATAL_ERROR "${SOURCE}:${line}: ${why} cannot change ${name} here: they need a "
            "declaration of ${name} alone on its line, such as ${forms}.")
    endif()
endforeach()

string(REPLACE "|" ";" variants "${VARIANTS}")
foreach(variant IN LISTS variants)
    string(REPLACE ":" ";" variant "${variant}")
    list(GET variant 0 variant_name)
    list(GET variant 1 a)
    list(GET variant 2 b)
    set(copy "${text}")
    foreach(name IN ITEMS a b)
        nested_if_cxx_integer(${${name}} "" value)
        string(REGEX REPLACE "${declaration_${name}}" "\\1 = ${value};" copy "${copy}")
    endforeach()
    string(SUBSTRING "${copy}" 1 -1 copy)
    file(WRITE "${OUTPUT_DIR}/main_${variant_name}.cpp" "${copy}")
endforeach()
