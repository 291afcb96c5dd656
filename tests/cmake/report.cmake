# The last screen of a test run: what each test that failed in this run
# found, a line or two each, and the lesson's report last, within 22 rows of
# 80 columns, so that with the line ctest ends on it fills no more than a
# terminal of 24. ctest runs it after its summary (CTEST_CUSTOM_POST_TEST,
# written by last_screen.cmake); its list of the tests that failed comes
# before. What the tests found is in the answers they left (harness/answers.h,
# answered.cmake for a script), in a folder that the first test of each run
# empties, so that no answer of an earlier run is taken for this one's.
# Usage: cmake -DBUILD=dir -DANSWERS=dir -DGATE=name -DLESSON=name -P report.cmake
cmake_minimum_required(VERSION 3.22)

set(width 80)
set(rows 22)

# The tests that failed in this run. ctest lists them in
# Testing/Temporary/LastTestsFailed.log, but writes that only for a run in
# which some test failed. The first test of a run, which every other waits
# for, marks the run's start in the answers folder: a list older than the
# mark is an earlier run's. A mark older than the log of the last run, which
# ctest puts in place once a run has ended, is an earlier run's too: this run
# began without that test, and says nothing.
set(list "${BUILD}/Testing/Temporary/LastTestsFailed.log")
set(last_log "${BUILD}/Testing/Temporary/LastTest.log")
set(mark "${ANSWERS}/run")
if(NOT EXISTS "${list}" OR NOT EXISTS "${mark}" OR NOT "${list}" IS_NEWER_THAN "${mark}")
    return()
endif()
if(EXISTS "${last_log}" AND NOT "${mark}" IS_NEWER_THAN "${last_log}")
    return()
endif()
file(STRINGS "${list}" lines)
set(failed "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9]+:(.+)$")
        list(APPEND failed "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(failed STREQUAL "")
    return()
endif()

# A test's answer, as its GoogleTest listener or script left it: "failed"
# and what it found, or "no answer" where it never ended.
function(answer_of test variable)
    string(REGEX REPLACE " \\((skipped|not run): .*\\)$" "" name "${test}")
    string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" file "${name}")
    set(path "${ANSWERS}/${file}.txt")
    set(text "")
    if(EXISTS "${path}")
        file(READ "${path}" text)
    endif()
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# A ";" of a text, which would split a CMake list, stands as this meanwhile.
string(ASCII 1 semicolon)

# <text> as rows of at most <width> columns, broken at blanks, each row after
# the first indented by <indent>, appended to the list <variable>.
function(append_wrapped variable text indent)
    string(REPLACE ";" "${semicolon}" text "${text}")
    set(rows "${${variable}}")
    while(TRUE)
        string(LENGTH "${text}" size)
        if(size LESS_EQUAL width)
            break()
        endif()
        string(SUBSTRING "${text}" 0 ${width} head)
        string(FIND "${head}" " " blank REVERSE)
        string(LENGTH "${indent}" indent_length)
        if(blank LESS_EQUAL indent_length)
            set(blank ${width})
        endif()
        string(SUBSTRING "${text}" 0 ${blank} row)
        string(REGEX REPLACE " +$" "" row "${row}")
        list(APPEND rows "${row}")
        string(SUBSTRING "${text}" ${blank} -1 text)
        string(REGEX REPLACE "^ +" "" text "${text}")
        set(text "${indent}${text}")
    endwhile()
    list(APPEND rows "${text}")
    set(${variable} "${rows}" PARENT_SCOPE)
endfunction()

# The lesson's report, as it wrote it; the other tests' answers, the same
# sentence once, with the names of every test that gave it. Where the first
# test failed, the tests that need it did not run, and left no answer: its
# own answer says so.
set(lesson_rows "")
set(keys "")
set(gate_failed FALSE)
if(GATE IN_LIST failed)
    set(gate_failed TRUE)
endif()
foreach(test IN LISTS failed)
    answer_of("${test}" text)
    if(text STREQUAL "" AND gate_failed AND NOT test STREQUAL GATE)
        continue()
    endif()
    if(test STREQUAL LESSON AND text MATCHES "^failed\n(.*)$")
        string(REGEX REPLACE "^\n+" "" report "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "\n+$" "" report "${report}")
        string(REPLACE ";" "${semicolon}" report "${report}")
        string(REPLACE "\n" ";" report "${report}")
        foreach(row IN LISTS report)
            append_wrapped(lesson_rows "${row}" "")
        endforeach()
        continue()
    endif()
    if(text MATCHES "^failed\n(.*)$")
        # Its first paragraph: what it found, before any detail.
        string(REGEX REPLACE "^\n+" "" sentence "${CMAKE_MATCH_1}")
        string(FIND "${sentence}" "\n\n" end)
        if(NOT end EQUAL -1)
            string(SUBSTRING "${sentence}" 0 ${end} sentence)
        endif()
        string(REGEX REPLACE "[ \t\r\n]+" " " sentence "${sentence}")
        string(STRIP "${sentence}" sentence)
        if(sentence STREQUAL "")
            set(sentence "it failed, and its output above says how.")
        endif()
    elseif(text MATCHES "^no answer")
        string(CONCAT sentence "it gave no answer: it was stopped before it ended,"
            " at its time limit or by a crash.")
    else()
        set(sentence "it gave no answer. Its output, if any, is above.")
    endif()
    string(MD5 key "${sentence}")
    if(NOT DEFINED names_${key})
        list(APPEND keys ${key})
        set(sentence_${key} "${sentence}")
        set(names_${key} "")
    endif()
    list(APPEND names_${key} "${test}")
endforeach()

set(found "")
foreach(key IN LISTS keys)
    list(LENGTH names_${key} count)
    list(GET names_${key} 0 who)
    if(count GREATER 1)
        math(EXPR more "${count} - 1")
        string(APPEND who " and ${more} more")
    endif()
    append_wrapped(found "- ${who}: ${sentence_${key}}" "  ")
endforeach()

# Within the rows: the lesson's report whole, the others as many as fit. A
# blank row before each part keeps them apart.
list(LENGTH lesson_rows lesson_count)
list(LENGTH found found_count)
set(room ${rows})
if(lesson_count GREATER 0)
    math(EXPR room "${room} - 1 - ${lesson_count}")
endif()
if(found_count GREATER 0)
    math(EXPR room "${room} - 2")
endif()
if(found_count GREATER room)
    math(EXPR keep "${room} - 1")
    if(keep LESS 0)
        set(keep 0)
    endif()
    list(SUBLIST found 0 ${keep} shown)
    math(EXPR left "${found_count} - ${keep}")
    set(found ${shown} "(${left} rows more: ctest's list above names each test that failed)")
endif()
set(screen "")
if(found_count GREATER 0)
    list(PREPEND found "" "What the tests found:")
    list(APPEND screen "${found}")
endif()
if(lesson_count GREATER 0)
    list(APPEND screen "" "${lesson_rows}")
endif()
list(JOIN screen "\n" screen)
string(REPLACE "${semicolon}" ";" screen "${screen}")
message(NOTICE "${screen}")
