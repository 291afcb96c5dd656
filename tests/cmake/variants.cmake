# main.cpp's own values of a and b, as the tests read them: the tests check
# the program with whatever values main.cpp holds.
set(program_values ${CMAKE_CURRENT_BINARY_DIR}/program_values.inc)
add_custom_command(
    OUTPUT ${program_values}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/main.cpp -DVALUES=${program_values}
            -P ${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake
    COMMENT "Reading the values of a and b in main.cpp"
    VERBATIM)

# The variants: main.cpp built anew with other values of a and b, to show the
# nested test deciding on them (NestedTest in output_test.cpp). Each pair is
# "a b"; the target is named after its values, nested_if_a_99_b_200 for
# example. On each side of 100 and 200, both wrong, and the ends of int; the
# lesson's own values are among them, as a check on the copies and as the
# program that the README shows.
set(variant_values "100 200" "99 200" "101 200" "100 199" "100 201" "99 199" "-100 -200"
    "2147483647 -2147483648")
set(variant_table "")
set(variant_targets "")
foreach(values IN LISTS variant_values)
    string(REPLACE " " ";" values "${values}")
    list(GET values 0 a)
    list(GET values 1 b)
    string(REPLACE "-" "minus" name "a_${a}_b_${b}")
    set(target nested_if_${name})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/variants/main_${name}.cpp)
    add_custom_command(
        OUTPUT ${source}
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/main.cpp -DOUTPUT=${source}
                -DA=${a} -DB=${b} -P ${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake
        DEPENDS ${PROJECT_SOURCE_DIR}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/make_variant.cmake
        COMMENT "Generating main.cpp with a = ${a}, b = ${b}"
        VERBATIM)
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE
        nested_if_console_title nested_if_stdout_check nested_if_options)
    nested_if_link_as_program(${target})
    list(APPEND variant_targets ${target})
    string(APPEND variant_table "{\"${name}\", ${a}LL, ${b}LL, \"$<TARGET_FILE:${target}>\"},\n")
endforeach()
# One table for each configuration that a multi-config generator builds.
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/$<CONFIG>/variants.inc CONTENT "${variant_table}")
