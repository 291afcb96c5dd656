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
# nested_if_facility(<name> [OPTION <variable>] [THERE <bool>] [FOUND <bool>]
#                    WHY_NOT <why not> [TESTS <filter>] [SKIP_AS <NAME>...] [AT_RUN_TIME])
#   A tool or feature of the system that the tests <filter> selects need
#   (GoogleTest's filter syntax, on ctest's names), and the tests registered
#   with NEEDS <name> (nested_if_add_test). It is
#   there when THERE is true, else when <variable> is; -D<variable>=OFF turns
#   it off. Where it is not there, configure says so, and the tests skip: in
#   ctest's list their names end with "(skipped: <why not>)", and the sources
#   get <why not> as NESTED_IF_WHY_NOT_<NAME> for each SKIP_AS name (by
#   default <name> in capitals) to skip for (NESTED_IF_SKIP_FOR,
#   harness/process.h); the first facility not there, in the order declared,
#   gives a test and a NAME its reason. The build's record of its facilities,
#   nested_if_facilities.cmake, says which are there, turned off, or absent
#   (FOUND false, or a <variable> that find_program did not find); CI's check
#   of the skips reads it (.ci/expect_no_skips.cmake). AT_RUN_TIME: the tests
#   may also find it missing as they run, and then say why in their output.
#   All the facilities are in tests/cmake/facilities.cmake.
#
# nested_if_use_reasons(<target>)
#   Gives <target> every facility's reason as NESTED_IF_WHY_NOT_<NAME>.
#
# nested_if_discover_tests(<target> [FRAMING])
#   Registers every GoogleTest test of <target>, each requiring the gate and
#   with its reason; with FRAMING, <target> holds the gate and the lesson, and
#   they take their places. Each discovery runs the target anew (under Wine,
#   on a Windows build), so a target without them does not look for them.
#
# nested_if_add_test(<name> <command...> [NEEDS <facility>...]
#                    [PROPERTIES <property> <value>...])
#   A test that is a command, with the properties given; skipped where a
#   facility it NEEDS, or whose filter takes its name, is not there. A plain
#   add_test() does as well, but for the skip.
#
# nested_if_script_test(<name> <script> [-D<var>=<value>...] [NEEDS ...] [PROPERTIES ...])
#   A test that is a CMake script of the folder that registers it (tests/cmake
#   for tests/, the folder itself for tests/checks), as nested_if_add_test.
#
# nested_if_skipped_test(<name> <why not>)
#   A test that cannot run in this configuration, listed as skipped.
#
# nested_if_cannot_run(<why not> SKIP|FAIL [<what to do>])
#   The tests' programs cannot run at all in this build (cross-built without
#   an emulator, a path too long for Windows): one test, "Tests (<why not>)",
#   stands for all those the helpers above would register, and skips or
#   fails, saying <why not> and <what to do>; every test of a plain add_test()
#   that starts one of the build's programs says <why not> and skips or fails
#   the same way, through the emulator that the toolchain file gives every
#   target (tests/harness/wine.sh).
#
# nested_if_frame_folder()
#   Every test of the folder, a plain add_test() anywhere in it included,
#   takes its place after the gate once the folder is read (tests/ defers it
#   here, tests/checks in its own list): it requires the fixture "program",
#   unless it sets up or cleans up one of its own.
#
# The gate, the lesson and the late reports are GoogleTest filters, the late
# ones by suite, so that a test renamed in its source keeps its place; the
# lesson depends on the late tests that discovery found.
# Tests.FiltersNameRegisteredTests fails, naming it, for a pattern here or in
# a facility's TESTS that takes no registered test (nested_if_names.txt in
# the build folder lists them).
include(GoogleTest)

# Where a folder's script tests are (tests/checks sets its own), and where
# the helpers' own scripts, answered.cmake among them, stay.
set(nested_if_test_scripts ${CMAKE_CURRENT_LIST_DIR})
set(nested_if_scripts ${CMAKE_CURRENT_LIST_DIR})
set(nested_if_gate Program.RunsToItsEnd)
set(nested_if_lesson Lesson.BothTestsHold)
set(nested_if_late Copies.* NestedTest.* Readme.*)
set(nested_if_facilities "")
set(nested_if_cannot_run "")
set(nested_if_cannot_run_how "")
set(nested_if_skip_names "")
# Set to "wine" by wine.cmake: the fixture that keeps Wine's server up.
set(nested_if_wine_fixture "")

# A GoogleTest filter's positive patterns as a regular expression for a whole name.
function(nested_if_filter_regex filter variable)
    string(REGEX REPLACE "([][.+^$(){}|\\])" "\\\\\\1" regex "${filter}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    string(REPLACE ":" "|" regex "${regex}")
    set(${variable} "^(${regex})$" PARENT_SCOPE)
endfunction()

macro(nested_if_facility name)
    cmake_parse_arguments(facility "AT_RUN_TIME" "OPTION;THERE;FOUND;WHY_NOT;TESTS" "SKIP_AS"
        ${ARGN})
    if(DEFINED facility_THERE)
        set(facility_there ${facility_THERE})
    elseif(${facility_OPTION})
        set(facility_there TRUE)
    else()
        set(facility_there FALSE)
    endif()
    if(facility_there)
        set(facility_${name}_state there)
    elseif(DEFINED facility_FOUND AND NOT facility_FOUND)
        set(facility_${name}_state absent)
    elseif("${${facility_OPTION}}" MATCHES "-NOTFOUND$")
        set(facility_${name}_state absent)
    else()
        set(facility_${name}_state off)
    endif()
    set(facility_${name}_why_not "${facility_WHY_NOT}")
    set(facility_${name}_tests "${facility_TESTS}")
    set(facility_${name}_at_run_time ${facility_AT_RUN_TIME})
    if(NOT facility_SKIP_AS)
        string(TOUPPER "${name}" facility_SKIP_AS)
    endif()
    list(APPEND nested_if_facilities ${name})
    foreach(skip_name IN LISTS facility_SKIP_AS)
        if(NOT skip_name IN_LIST nested_if_skip_names)
            list(APPEND nested_if_skip_names ${skip_name})
            set(reason_${skip_name} "")
        endif()
        if(NOT facility_there AND reason_${skip_name} STREQUAL "")
            set(reason_${skip_name} "${facility_WHY_NOT}")
        endif()
    endforeach()
endmacro()

# The first facility not there that <name> needs, or "": one of <needs>,
# or one whose filter takes <name>.
function(nested_if_missing_for name needs variable)
    set(${variable} "" PARENT_SCOPE)
    foreach(facility IN LISTS nested_if_facilities)
        if(NOT facility_${facility}_state STREQUAL "there")
            nested_if_filter_regex("${facility_${facility}_tests}" regex)
            if(name MATCHES "${regex}" OR facility IN_LIST needs)
                set(${variable} ${facility} PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
endfunction()

function(nested_if_use_reasons target)
    foreach(name IN LISTS nested_if_skip_names)
        target_compile_definitions(${target} PRIVATE NESTED_IF_WHY_NOT_${name}="${reason_${name}}")
    endforeach()
endfunction()

# Writes the build's record of its facilities, which CI's check of the skips
# reads, once every facility is declared.
function(nested_if_write_facilities)
    set(text "# The facilities that some tests need, as configure found them here.\n")
    string(APPEND text "set(facilities ${nested_if_facilities})\n")
    foreach(facility IN LISTS nested_if_facilities)
        nested_if_filter_regex("${facility_${facility}_tests}" regex)
        # With the names of the tests that say they need it.
        get_property(needing GLOBAL PROPERTY nested_if_needs_${facility})
        set(tests ${facility_${facility}_tests} ${needing})
        if(tests AND NOT facility_${facility}_state STREQUAL "there")
            list(JOIN tests ":" tests)
            message(STATUS "Not run here (${facility_${facility}_why_not}): ${tests}")
        endif()
        foreach(test IN LISTS needing)
            string(REGEX REPLACE "([][.+*?^$(){}|\\])" "\\\\\\1" test "${test}")
            string(REGEX REPLACE "\\)\\$$" "" regex "${regex}")
            string(APPEND regex "|${test})$")
        endforeach()
        string(APPEND text "set(${facility}_state ${facility_${facility}_state})\n"
            "set(${facility}_why_not [==[${facility_${facility}_why_not}]==])\n"
            "set(${facility}_tests [==[${regex}]==])\n"
            "set(${facility}_at_run_time ${facility_${facility}_at_run_time})\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/nested_if_facilities.cmake "${text}")
endfunction()

function(nested_if_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "FRAMING" "" "")
    if(nested_if_cannot_run)
        return()
    endif()
    set(wine "")
    if(nested_if_wine_fixture)
        set(wine FIXTURES_REQUIRED ${nested_if_wine_fixture})
    endif()
    # Each failed test leaves its answer for the report after ctest's summary.
    target_compile_definitions(${target} PRIVATE NESTED_IF_ANSWERS="${nested_if_answers}"
        NESTED_IF_GATE="${nested_if_gate}")
    # Under Wine, the program's record of its run tells Wine's own failures
    # from the program's.
    if(nested_if_wine_recorded)
        get_target_property(emulator ${target} CROSSCOMPILING_EMULATOR)
        set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${emulator}
            ${nested_if_wine_recorded})
    endif()
    set(how NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    set(taken "")
    if(arg_FRAMING)
        list(JOIN nested_if_late ":" late)
        gtest_discover_tests(${target} ${how} TEST_FILTER ${nested_if_gate}
            PROPERTIES TIMEOUT 60 FIXTURES_SETUP program ${wine})
        # The reports a learner reads, without GoogleTest's frame around
        # them, so that more of them is on the last screen.
        gtest_discover_tests(${target} ${how} TEST_FILTER ${late} TEST_LIST nested_if_late_tests
            EXTRA_ARGS --gtest_brief=1 PROPERTIES TIMEOUT 60 FIXTURES_CLEANUP program ${wine})
        gtest_discover_tests(${target} ${how} TEST_FILTER ${nested_if_lesson}
            EXTRA_ARGS --gtest_brief=1
            PROPERTIES TIMEOUT 60 FIXTURES_CLEANUP program ${wine})
        # The lesson after all of them: a list, which the discovery's
        # properties would cut at its first item, so set once they are read,
        # from the tests that this build's discovery found.
        set(lesson_last ${CMAKE_CURRENT_BINARY_DIR}/lesson_last.cmake)
        file(WRITE ${lesson_last} "if(nested_if_late_tests)\n"
            "    set_tests_properties(${nested_if_lesson} PROPERTIES DEPENDS "
            "\"\${nested_if_late_tests}\")\nendif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${lesson_last})
        set(taken ${nested_if_gate} ${nested_if_lesson} ${nested_if_late})
    endif()
    foreach(facility IN LISTS nested_if_facilities)
        # An empty filter would take every test.
        if(NOT facility_${facility}_state STREQUAL "there" AND facility_${facility}_tests)
            list(JOIN taken ":" others)
            gtest_discover_tests(${target} ${how}
                TEST_FILTER "${facility_${facility}_tests}-${others}"
                TEST_SUFFIX " (skipped: ${facility_${facility}_why_not})"
                PROPERTIES TIMEOUT 60 FIXTURES_REQUIRED program)
            list(APPEND taken "${facility_${facility}_tests}")
        endif()
    endforeach()
    list(JOIN taken ":" others)
    gtest_discover_tests(${target} ${how} TEST_FILTER "*-${others}"
        PROPERTIES TIMEOUT 60 FIXTURES_REQUIRED program)
endfunction()

# The arguments through PARSE_ARGV, so that one holding a list stays one.
function(nested_if_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NEEDS;PROPERTIES")
    if(nested_if_cannot_run)
        return()
    endif()
    foreach(needed IN LISTS arg_NEEDS)
        if(NOT needed IN_LIST nested_if_facilities)
            message(FATAL_ERROR "${name} needs ${needed}, which is no facility: "
                "${nested_if_facilities}")
        endif()
        set_property(GLOBAL APPEND PROPERTY nested_if_needs_${needed} ${name})
    endforeach()
    nested_if_missing_for(${name} "${arg_NEEDS}" facility)
    if(facility)
        nested_if_listed_as_skipped(${name} "${facility_${facility}_why_not}")
        return()
    endif()
    add_test(NAME ${name} COMMAND ${arg_UNPARSED_ARGUMENTS})
    if(arg_PROPERTIES)
        set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
    endif()
endfunction()

function(nested_if_script_test name script)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "NEEDS;PROPERTIES")
    # Its answer, for the report after ctest's summary, where the GoogleTest
    # tests leave theirs (harness/answers.h names the file as report.cmake does).
    string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" file "${name}")
    nested_if_add_test(${name} ${CMAKE_COMMAND} ${arg_UNPARSED_ARGUMENTS}
        -DNESTED_IF_SCRIPT=${nested_if_test_scripts}/${script}
        -DNESTED_IF_ANSWER=${nested_if_answers}/${file}.txt
        -P ${nested_if_scripts}/answered.cmake NEEDS ${arg_NEEDS} PROPERTIES ${arg_PROPERTIES})
endfunction()

function(nested_if_skipped_test name why_not)
    message(STATUS "Not run here (${why_not}): ${name}")
    nested_if_listed_as_skipped(${name} "${why_not}")
endfunction()

# The same, where configure has said why already.
function(nested_if_listed_as_skipped name why_not)
    set(name "${name} (skipped: ${why_not})")
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${why_not}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
endfunction()

macro(nested_if_cannot_run why_not how)
    set(nested_if_cannot_run "${why_not}")
    set(nested_if_cannot_run_how ${how})
    if("${how}" STREQUAL "SKIP")
        nested_if_skipped_test(Tests "${why_not}")
        set(said "skipped: ${why_not}")
        set(status 0)
    else()
        set(said "not run: ${why_not}")
        set(status 1)
        add_test(NAME "Tests (${why_not})" COMMAND ${CMAKE_COMMAND} -E echo "${said} ${ARGN}")
    endif()
    # A plain add_test() of a program says why, through the emulator that the
    # toolchain file gave every target (tests/harness/wine.sh).
    if(NESTED_IF_EMULATOR_SETTINGS)
        string(REPLACE "'" "'\\''" said "${said}")
        file(WRITE "${NESTED_IF_EMULATOR_SETTINGS}"
            "# Written by configure (tests/cmake/test_helpers.cmake) for tests/harness/wine.sh.\n"
            "not_run='${said}'\nnot_run_status=${status}\n")
    endif()
endmacro()

# Once the folder is read: every test in its place after the gate.
function(nested_if_frame_tests)
    nested_if_frame_folder()
    nested_if_write_facilities()
    nested_if_write_names()
endfunction()

function(nested_if_frame_folder)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} FIXTURES_SETUP sets_up)
        get_test_property(${test} FIXTURES_CLEANUP cleans_up)
        if(NOT sets_up AND NOT cleans_up)
            set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED program)
        endif()
        if(nested_if_cannot_run_how STREQUAL "SKIP")
            set_property(TEST ${test} PROPERTY SKIP_REGULAR_EXPRESSION "skipped: ")
        elseif(nested_if_cannot_run_how STREQUAL "FAIL")
            set_property(TEST ${test} PROPERTY FAIL_REGULAR_EXPRESSION "not run: ")
        endif()
    endforeach()
endfunction()

# The patterns that name tests, each with where it is kept, for
# Tests.NamesOnlyTests: "<where>|<pattern>" a line.
function(nested_if_write_names)
    set(text "")
    foreach(what IN ITEMS gate lesson late)
        foreach(pattern IN LISTS nested_if_${what})
            string(APPEND text "the ${what} in tests/cmake/test_helpers.cmake|${pattern}\n")
        endforeach()
    endforeach()
    foreach(facility IN LISTS nested_if_facilities)
        string(REPLACE ":" ";" patterns "${facility_${facility}_tests}")
        foreach(pattern IN LISTS patterns)
            string(APPEND text
                "the TESTS of ${facility} in tests/cmake/facilities.cmake|${pattern}\n")
        endforeach()
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/nested_if_names.txt "${text}")
endfunction()
cmake_language(DEFER CALL nested_if_frame_tests)
