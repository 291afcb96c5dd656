# Checks, from ctest's own list of the build's tests, that the gate comes
# first and the lesson last: the gate alone sets up the fixture "program",
# every other test requires it, and the lesson is its cleanup. Another test
# that cleans up after it runs either just before the lesson, which depends
# on it, or after the lesson, cleaning up after what the lesson needs (Wine's
# server). A test that sets up another fixture (Wine's server) comes before
# the gate, which requires it. Then shows that the check fails on lists doctored to break each of
# these.
# Usage: cmake -DCTEST=<ctest> -DBUILD=<build folder> -DCONFIG=<config>
#              -DWORK=<scratch folder> -DGATE=<gate's name> -DLESSON=<lesson's name>
#              -P order_test.cmake
#
# ctest's list is read once into a table, t_<field>_<index>: string(JSON)
# parses its whole text on every call, and the list is some 100 KB.
cmake_minimum_required(VERSION 3.22)
# cmake-lint knows no string(JSON) and takes its words for missing arguments.
# cmake-lint: disable=E1120,E1122

set(fields FIXTURES_SETUP FIXTURES_CLEANUP FIXTURES_REQUIRED DEPENDS)

# Reads ctest's JSON list, in json, into t_count, t_name_<i> and t_<field>_<i>.
macro(read_table)
    string(JSON tests GET "${json}" tests)
    string(JSON t_count LENGTH "${tests}")
    math(EXPR last "${t_count} - 1")
    foreach(i RANGE ${last})
        string(JSON test GET "${tests}" ${i})
        string(JSON t_name_${i} GET "${test}" name)
        foreach(field IN LISTS fields)
            set(t_${field}_${i} "")
        endforeach()
        string(JSON properties ERROR_VARIABLE none GET "${test}" properties)
        if(NOT none)
            string(JSON count LENGTH "${properties}")
            math(EXPR end "${count} - 1")
            foreach(j RANGE ${end})
                string(JSON property GET "${properties}" ${j})
                string(JSON key GET "${property}" name)
                if(NOT key IN_LIST fields)
                    continue()
                endif()
                string(JSON type TYPE "${property}" value)
                if(type STREQUAL "ARRAY")
                    string(JSON length LENGTH "${property}" value)
                    math(EXPR end_of_value "${length} - 1")
                    foreach(k RANGE ${end_of_value})
                        string(JSON item GET "${property}" value ${k})
                        list(APPEND t_${key}_${i} "${item}")
                    endforeach()
                else()
                    string(JSON t_${key}_${i} GET "${property}" value)
                endif()
            endforeach()
        endif()
    endforeach()
endmacro()

# The index of the test <name> in the table, or -1.
function(test_index name variable)
    set(found -1)
    math(EXPR last "${t_count} - 1")
    foreach(i RANGE ${last})
        if(t_name_${i} STREQUAL name)
            set(found ${i})
        endif()
    endforeach()
    set(${variable} ${found} PARENT_SCOPE)
endfunction()

# Appends to <variable> each fixture but "program" that a test sets up and
# the gate does not require, so that it may come after the gate.
function(setup_faults variable)
    set(faults "${${variable}}")
    test_index("${GATE}" gate)
    set(gate_requires "")
    if(NOT gate EQUAL -1)
        set(gate_requires ${t_FIXTURES_REQUIRED_${gate}})
    endif()
    math(EXPR last "${t_count} - 1")
    foreach(i RANGE ${last})
        foreach(fixture IN LISTS t_FIXTURES_SETUP_${i})
            if(NOT fixture STREQUAL "program" AND NOT fixture IN_LIST gate_requires)
                string(APPEND faults "  ${t_name_${i}} sets up \"${fixture}\", which the gate "
                    "does not wait for\n")
            endif()
        endforeach()
    endforeach()
    set(${variable} "${faults}" PARENT_SCOPE)
endfunction()

# What is wrong with the order of the tests in the table, or "". With
# <field> <index> <value>, in the table doctored so that the test <index>
# has <value> as its <field>.
function(order_faults variable)
    if(ARGC EQUAL 4)
        set(t_${ARGV1}_${ARGV2} "${ARGV3}")
    endif()
    set(faults "")
    test_index("${LESSON}" lesson)
    set(lesson_requires "")
    set(lesson_waits_for "")
    if(lesson EQUAL -1)
        string(APPEND faults "  the lesson, ${LESSON}, is not there\n")
    else()
        if(NOT "program" IN_LIST t_FIXTURES_CLEANUP_${lesson})
            string(APPEND faults "  the lesson, ${LESSON}, is not the cleanup of \"program\"\n")
        endif()
        set(lesson_requires ${t_FIXTURES_REQUIRED_${lesson}})
        set(lesson_waits_for ${t_DEPENDS_${lesson}})
    endif()
    setup_faults(faults)
    set(gates "")
    math(EXPR last "${t_count} - 1")
    foreach(i RANGE ${last})
        set(name "${t_name_${i}}")
        if("program" IN_LIST t_FIXTURES_SETUP_${i})
            list(APPEND gates "${name}")
        elseif(name STREQUAL LESSON)
            continue()
        elseif("program" IN_LIST t_FIXTURES_CLEANUP_${i})
            # After the lesson only if it cleans up after what the lesson needs.
            set(after_lesson FALSE)
            foreach(fixture IN LISTS t_FIXTURES_CLEANUP_${i})
                if(fixture IN_LIST lesson_requires)
                    set(after_lesson TRUE)
                endif()
            endforeach()
            if(NOT after_lesson AND NOT name IN_LIST lesson_waits_for)
                string(APPEND faults "  ${name} may run after the lesson\n")
            endif()
        elseif(NOT "program" IN_LIST t_FIXTURES_REQUIRED_${i}
                AND "${t_FIXTURES_SETUP_${i}}" STREQUAL "")
            string(APPEND faults "  ${name} does not wait for the gate, nor come before it\n")
        endif()
    endforeach()
    if(NOT gates STREQUAL GATE)
        string(APPEND faults "  \"program\" is set up by [${gates}], not by the gate, ${GATE}\n")
    endif()
    set(${variable} "${faults}" PARENT_SCOPE)
endfunction()

# From a folder of its own that holds the build's tests: a ctest run in the
# build folder would write its own log over that of the run this test is in.
file(WRITE "${WORK}/CTestTestfile.cmake" "subdirs(\"${BUILD}\")\n")
execute_process(COMMAND "${CTEST}" --show-only=json-v1 -C "${CONFIG}"
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result OUTPUT_VARIABLE json ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ctest --show-only=json-v1 in ${BUILD} failed (${result}):\n${err}")
endif()
read_table()
order_faults(faults)
if(faults)
    message(FATAL_ERROR "The gate does not come first, or the lesson last:\n${faults}")
endif()

# The check itself: each of these lists must be found wrong.
test_index("${GATE}" gate)
test_index("${LESSON}" lesson)
# The first test that waits for the gate, the first other cleanup, and a
# test that sets up another fixture.
set(waiting -1)
set(cleanup -1)
set(other_setup -1)
math(EXPR last "${t_count} - 1")
foreach(i RANGE ${last})
    if(NOT i EQUAL gate AND NOT "${t_FIXTURES_SETUP_${i}}" STREQUAL "")
        set(other_setup ${i})
    endif()
    if(waiting EQUAL -1 AND "program" IN_LIST t_FIXTURES_REQUIRED_${i})
        set(waiting ${i})
    endif()
    if(cleanup EQUAL -1 AND NOT i EQUAL lesson AND "program" IN_LIST t_FIXTURES_CLEANUP_${i})
        set(cleanup ${i})
    endif()
endforeach()
set(cases "no_gate FIXTURES_SETUP ${gate}" "no_lesson FIXTURES_CLEANUP ${lesson}"
    "not_waiting FIXTURES_REQUIRED ${waiting}" "second_gate FIXTURES_SETUP ${waiting} program")
if(NOT cleanup EQUAL -1)
    list(APPEND cases "cleanup_after_the_lesson DEPENDS ${lesson}")
endif()
if(NOT other_setup EQUAL -1)
    list(APPEND cases "gate_before_its_fixture FIXTURES_REQUIRED ${gate}")
endif()
foreach(case IN LISTS cases)
    separate_arguments(case)
    list(GET case 0 what)
    list(GET case 1 field)
    list(GET case 2 index)
    set(value "")
    list(LENGTH case length)
    if(length GREATER 3)
        list(GET case 3 value)
    endif()
    if(what STREQUAL "cleanup_after_the_lesson")
        # The lesson no longer waits for the other cleanup.
        set(value ${t_DEPENDS_${lesson}})
        list(REMOVE_ITEM value "${t_name_${cleanup}}")
    endif()
    order_faults(faults ${field} ${index} "${value}")
    if(NOT faults)
        message(FATAL_ERROR "The order check finds nothing wrong in a list doctored as ${what}")
    endif()
endforeach()
message(STATUS "The gate, ${GATE}, comes first and the lesson, ${LESSON}, last")
