# What cmake/googletest.cmake decides about GoogleTest, on tables of cases:
# the URL of a release's archive, whose tags changed form at 1.13; whether
# the GoogleTest taken is the pinned release, and if not, that configure
# names both versions and how to build the pinned one; and that GoogleTest's
# targets lose the flags that make every warning an error, wherever those
# stand, and keep every other flag in its order.
# Usage: cmake -P googletest_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/googletest.cmake)

set(archives https://github.com/google/googletest/archive/refs/tags)
foreach(case IN ITEMS 1.8.1:release-1.8.1 1.10.0:release-1.10.0 1.12.1:release-1.12.1
        1.13.0:v1.13.0 1.15.2:v1.15.2 1.17.0:v1.17.0)
    string(REPLACE ":" ";" case "${case}")
    list(GET case 0 version)
    list(GET case 1 tag)
    nested_if_googletest_url(${version} url)
    set(wrong "")
    if(NOT url STREQUAL "${archives}/${tag}.tar.gz")
        set(wrong "the URL is ${url}")
    endif()
    nested_if_case("release ${version} is the tag ${tag}" "${wrong}" "")
endforeach()

# <pinned> against <taken>: "same" when nothing is to be said, else the
# texts the notice must hold, separated by "|".
function(check_not_pinned pinned taken expected)
    set(nested_if_googletest_release ${pinned})
    nested_if_googletest_not_pinned(notice "${taken}" "the copy in /src" "-DHOW=1")
    set(wrong "")
    if(expected STREQUAL "same")
        if(NOT notice STREQUAL "")
            set(wrong "a notice where none was due")
        endif()
    else()
        string(REPLACE "|" ";" expected "${expected}")
        foreach(text IN LISTS expected)
            string(FIND "${notice}" "${text}" at)
            if(at EQUAL -1)
                list(APPEND wrong "no \"${text}\"")
            endif()
        endforeach()
    endif()
    set(what "no notice")
    if(NOT expected STREQUAL "same")
        set(what "a notice that names both")
    endif()
    nested_if_case("pinned ${pinned}, taken \"${taken}\": ${what}" "${wrong}"
        "the notice: \"${notice}\"\n")
endfunction()
set(says "GoogleTest: the copy in /src is version")
set(how "To build the pinned one, configure with -DHOW=1.")
check_not_pinned(1.12.1 1.12.1 same)
check_not_pinned(1.12.1 1.12.1.0 same)
check_not_pinned(1.15.2 1.12.1 "${says} 1.12.1, |pinned in cmake/googletest.cmake, 1.15.2.|${how}")
check_not_pinned(1.12.1 1.15.2 "${says} 1.15.2, |, 1.12.1.|${how}")
check_not_pinned(1.12.1 1.12.10 "${says} 1.12.10, |, 1.12.1.|${how}")
check_not_pinned(1.12.1 "" "is of a version it does not say, |, 1.12.1.|${how}")

# <property> holding <value> keeps <kept>; "|" stands for a blank in a
# command line, where <value> and <kept> are lists.
function(check_warnings_stay property value kept)
    string(REPLACE "|" " " value "${value}")
    string(REPLACE "|" " " kept "${kept}")
    nested_if_googletest_warnings_stay(result ${property} "${value}")
    set(wrong "")
    if(NOT result STREQUAL kept)
        set(wrong "kept \"${result}\", not \"${kept}\"")
    endif()
    nested_if_case("${property} \"${value}\"" "${wrong}" "")
endfunction()
# GoogleTest 1.12.1 to 1.17.0 with Visual Studio, and with GCC.
set(vs_flags "-GS -W4 -WX -wd4251 -wd4275 -nologo -J -D_UNICODE")
check_warnings_stay(COMPILE_FLAGS "${vs_flags}" "-GS -W4 -wd4251 -wd4275 -nologo -J -D_UNICODE")
check_warnings_stay(COMPILE_FLAGS "-Wall|-Wshadow|-Wno-error=dangling-else"
    "-Wall|-Wshadow|-Wno-error=dangling-else")
check_warnings_stay(COMPILE_FLAGS "-WX|-W4" "-W4")
check_warnings_stay(COMPILE_FLAGS "-W4|/WX" "-W4")
check_warnings_stay(COMPILE_FLAGS "-Werror|-Wall|-WX|-Werror" "-Wall")
check_warnings_stay(COMPILE_FLAGS "-WX" "")
check_warnings_stay(COMPILE_OPTIONS "-W4;/WX;-nologo" "-W4;-nologo")
check_warnings_stay(COMPILE_OPTIONS "-Werror;-Wall" "-Wall")

nested_if_cases_end("of GoogleTest's cases failed" "GoogleTest: every case as expected")
