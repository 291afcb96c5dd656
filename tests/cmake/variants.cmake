# The copy of main.cpp that the tests run with other values of a and b, to
# show the nested test deciding on them (NestedTest in output_test.cpp): one
# program, which takes each pair of values from its environment
# (tests/copy_values.h). Each pair is "a b": on each side of 100 and 200,
# both wrong, and the ends of int; the lesson's own values are among them, as
# a check on the copy and as the program that the README shows. A pair that
# main.cpp's types cannot hold is not asked of it.
set(variant_values "100 200" "99 200" "101 200" "100 199" "100 201" "99 199" "-100 -200"
    "2147483647 -2147483648")
include(${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake)
set(variant_table "")
foreach(values IN LISTS variant_values)
    string(REPLACE " " ";" values "${values}")
    list(GET values 0 a)
    list(GET values 1 b)
    string(REPLACE "-" "minus" name "a_${a}_b_${b}")
    nested_if_cxx_integer(${a} LL a)
    nested_if_cxx_integer(${b} LL b)
    string(APPEND variant_table "{\"${name}\", ${a}, ${b}},\n")
endforeach()
# Made once the program is built, so that a main.cpp the compiler refuses is
# one error, the compiler's own, and compiled only then.
set(variant_source ${CMAKE_CURRENT_BINARY_DIR}/copy/main.cpp)
add_custom_command(
    OUTPUT ${variant_source}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/main.cpp -DOUTPUT=${variant_source}
            -P ${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake nested_if
    COMMENT "Making the tests' copy of main.cpp, which takes other values of a and b"
    VERBATIM)
add_executable(nested_if_copy ${variant_source})
# A copy that does not compile stops no build: a stand-in that says why takes
# its place (Makefile and Ninja generators, which take a compiler launcher).
set(copy_compile ${CMAKE_COMMAND} -DCOPY=${variant_source}
    -DSTAND_IN=${CMAKE_CURRENT_BINARY_DIR}/copy/stand_in.cpp
    -P ${CMAKE_CURRENT_LIST_DIR}/copy_compile.cmake --)
set_target_properties(nested_if_copy PROPERTIES CXX_COMPILER_LAUNCHER "${copy_compile}")
set_source_files_properties(${variant_source} PROPERTIES
    OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/copy_compile.cmake)
# main.cpp's own folder too, where a header of the learner's beside it is.
target_include_directories(nested_if_copy PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(nested_if_copy PRIVATE
    nested_if_console_title nested_if_stdout_check nested_if_options)
nested_if_link_as_program(nested_if_copy)
set(variant_targets nested_if_copy)
# One table for each configuration that a multi-config generator builds.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>/variants.inc CONTENT "${variant_table}")
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>/copy_path.inc
    CONTENT "#define NESTED_IF_COPY \"$<TARGET_FILE:nested_if_copy>\"\n")
