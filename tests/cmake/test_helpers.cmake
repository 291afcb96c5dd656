# How the tests are registered with ctest.
#
# Two tests frame a run, through the ctest fixture "program". The gate comes
# first: it checks that the program runs to its end, and every other test
# requires it, so a program that crashes fails once rather than in every test.
# The lesson comes last, as the fixture's cleanup, so that what it says after
# a learner's edit of main.cpp is the last thing on the screen. Just before it
# come the test that says which values give which lines, which a learner
# reads after changing a condition rather than a value, and the README's
# tests, which a learner reads after an edit that leaves a doc untrue.
#
# nested_if_reason(<NAME> <why not> TESTS <filter>)
#   Why the tests that <filter> selects (GoogleTest's filter syntax) cannot
#   run here, or "" where they can. A reason given again replaces the one
#   before. The tests get it as NESTED_IF_WHY_NOT_<NAME> and skip for it
#   (NESTED_IF_SKIP_FOR, harness/process.h); in ctest's list their names end
#   with "(skipped: <why not>)".
#
# nested_if_use_reasons(<target>)
#   Gives <target> every reason as NESTED_IF_WHY_NOT_<NAME>.
#
# nested_if_discover_tests(<target> [FRAMING])
#   Registers every GoogleTest test of <target>, each requiring the gate and
#   with its reason; with FRAMING, <target> holds the gate and the lesson, and
#   they take their places. Each discovery runs the target anew (under Wine,
#   on a Windows build), so a target without them does not look for them.
#
# nested_if_add_test(<name> <command...>)
#   A test that is a command, requiring the gate like the rest.
#
# nested_if_script_test(<name> <script> [-D<var>=<value>...])
#   A test that is a CMake script in tests/cmake, requiring the gate.
#
# nested_if_skipped_test(<name> <why not>)
#   A test that cannot run in this configuration, listed as skipped.
include(GoogleTest)

set(nested_if_test_scripts ${CMAKE_CURRENT_LIST_DIR})
set(nested_if_gate Program.RunsToItsEnd)
set(nested_if_lesson Lesson.BothTestsHold)
set(nested_if_late Copies.TakeOtherValues NestedTest.ConfirmsOnlyWhenAIs100AndBIs200
    Readme.ShowsWhatTheProgramWrites
    Readme.DebuggerStopsAtTheOuterTest Readme.NamesTheTitleTheProgramSets)
set(nested_if_reasons "")
# Set to "wine" by wine.cmake: the fixture that keeps Wine's server up.
set(nested_if_wine_fixture "")

macro(nested_if_reason name why_not)
    cmake_parse_arguments(reason_args "" "TESTS" "" ${ARGN})
    set(reason_${name} "${why_not}")
    set(reason_tests_${name} "${reason_args_TESTS}")
    list(REMOVE_ITEM nested_if_reasons ${name})
    list(APPEND nested_if_reasons ${name})
endmacro()

function(nested_if_use_reasons target)
    foreach(name IN LISTS nested_if_reasons)
        target_compile_definitions(${target} PRIVATE NESTED_IF_WHY_NOT_${name}="${reason_${name}}")
    endforeach()
endfunction()

function(nested_if_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "FRAMING" "" "")
    set(wine "")
    if(nested_if_wine_fixture)
        set(wine FIXTURES_REQUIRED ${nested_if_wine_fixture})
    endif()
    set(how NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    set(taken "")
    if(arg_FRAMING)
        list(JOIN nested_if_late ":" late)
        gtest_discover_tests(${target} ${how} TEST_FILTER ${nested_if_gate}
            PROPERTIES TIMEOUT 60 FIXTURES_SETUP program ${wine})
        # The two reports a learner reads, without GoogleTest's frame around
        # them, so that more of them is on the last screen.
        gtest_discover_tests(${target} ${how} TEST_FILTER ${late}
            EXTRA_ARGS --gtest_brief=1 PROPERTIES TIMEOUT 60 FIXTURES_CLEANUP program ${wine})
        gtest_discover_tests(${target} ${how} TEST_FILTER ${nested_if_lesson}
            EXTRA_ARGS --gtest_brief=1
            PROPERTIES TIMEOUT 60 FIXTURES_CLEANUP program ${wine})
        # The lesson after all of them: a list, which the discovery's
        # properties would cut at its first item, so set once they are read.
        set(lesson_last ${CMAKE_CURRENT_BINARY_DIR}/lesson_last.cmake)
        file(WRITE ${lesson_last} "set_tests_properties(${nested_if_lesson} PROPERTIES DEPENDS "
            "\"${nested_if_late}\")\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${lesson_last})
        set(taken ${nested_if_gate} ${nested_if_lesson} ${nested_if_late})
    endif()
    foreach(name IN LISTS nested_if_reasons)
        if(NOT reason_${name} STREQUAL "")
            list(JOIN taken ":" others)
            gtest_discover_tests(${target} ${how} TEST_FILTER "${reason_tests_${name}}-${others}"
                TEST_SUFFIX " (skipped: ${reason_${name}})"
                PROPERTIES TIMEOUT 60 FIXTURES_REQUIRED program)
            list(APPEND taken "${reason_tests_${name}}")
        endif()
    endforeach()
    list(JOIN taken ":" others)
    gtest_discover_tests(${target} ${how} TEST_FILTER "*-${others}"
        PROPERTIES TIMEOUT 60 FIXTURES_REQUIRED program)
endfunction()

# The arguments through PARSE_ARGV, so that one holding a list stays one.
function(nested_if_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "")
    add_test(NAME ${name} COMMAND ${arg_UNPARSED_ARGUMENTS})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED program)
endfunction()

function(nested_if_script_test name script)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "")
    nested_if_add_test(${name} ${CMAKE_COMMAND} ${arg_UNPARSED_ARGUMENTS}
        -P ${nested_if_test_scripts}/${script})
endfunction()

function(nested_if_skipped_test name why_not)
    message(STATUS "Not run here (${why_not}): ${name}")
    set(name "${name} (skipped: ${why_not})")
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${why_not}")
    # In its place after the gate, like every other test.
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: "
        FIXTURES_REQUIRED program)
endfunction()
