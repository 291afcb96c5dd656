# Writes a copy of main.cpp in which `a` and `b` start with other values.
# Usage: cmake -DSOURCE=main.cpp -DOUTPUT=out.cpp -DA=99 -DB=200 -P make_variant.cmake
cmake_minimum_required(VERSION 3.22)

file(READ "${SOURCE}" text)
foreach(name IN ITEMS a b)
    set(declaration "int ${name} = [-0-9]+")
    string(REGEX MATCHALL "${declaration}" found "${text}")
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        # A copy that silently kept the real value would test nothing.
        message(FATAL_ERROR "expected one '${declaration}' in ${SOURCE}, found ${count}")
    endif()
    string(TOUPPER "${name}" value_var)
    string(REGEX REPLACE "${declaration};" "int ${name} = ${${value_var}};" text "${text}")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
