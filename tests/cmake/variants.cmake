# The variants: main.cpp built anew with other values of a and b, to show the
# nested test deciding on them (NestedTest in output_test.cpp). Each pair is
# "a b"; the target is named after its values, nested_if_a_99_b_200 for
# example. On each side of 100 and 200, both wrong, and the ends of int; the
# lesson's own values are among them, as a check on the copies and as the
# program that the README shows.
set(variant_values "100 200" "99 200" "101 200" "100 199" "100 201" "99 199" "-100 -200"
    "2147483647 -2147483648")
include(${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake)
set(variant_dir ${CMAKE_CURRENT_BINARY_DIR}/variants)
set(variant_table "")
set(variant_targets "")
set(variant_sources "")
set(variant_list "")
foreach(values IN LISTS variant_values)
    string(REPLACE " " ";" values "${values}")
    list(GET values 0 a)
    list(GET values 1 b)
    string(REPLACE "-" "minus" name "a_${a}_b_${b}")
    set(target nested_if_${name})
    set(source ${variant_dir}/main_${name}.cpp)
    list(APPEND variant_sources ${source})
    string(APPEND variant_list "|${name}:${a}:${b}")
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE
        nested_if_console_title nested_if_stdout_check nested_if_options)
    nested_if_link_as_program(${target})
    list(APPEND variant_targets ${target})
    nested_if_cxx_integer(${a} LL a)
    nested_if_cxx_integer(${b} LL b)
    string(APPEND variant_table "{\"${name}\", ${a}, ${b}, \"$<TARGET_FILE:${target}>\"},\n")
endforeach()
string(SUBSTRING "${variant_list}" 1 -1 variant_list)
# All the copies from one reading of main.cpp, in a target of their own that
# the copies wait for: a main.cpp they cannot read is one message, not one a
# copy.
add_custom_command(
    OUTPUT ${variant_sources}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/main.cpp -DOUTPUT_DIR=${variant_dir}
            -DVARIANTS=${variant_list} -P ${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake
    COMMENT "Generating the copies of main.cpp with other values of a and b"
    VERBATIM)
add_custom_target(nested_if_variant_sources DEPENDS ${variant_sources}
    COMMENT "The copies of main.cpp with other values of a and b")
foreach(target IN LISTS variant_targets)
    add_dependencies(${target} nested_if_variant_sources)
endforeach()
# One table for each configuration that a multi-config generator builds.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>/variants.inc CONTENT "${variant_table}")
