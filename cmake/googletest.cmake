# GoogleTest for the tests: the installed one where it works with this
# toolchain, and otherwise built from source with the project's own compiler
# and standard library. Configure says which, and its version, and when that
# is not the release pinned below, how to build the pinned one. The source is
# the pinned release, fetched once; to build offline,
# FETCHCONTENT_SOURCE_DIR_GOOGLETEST names a local copy of it, and Debian's
# googletest package puts one in /usr/src/googletest, used when nothing else
# is named. Either way the tests link nested_if_googletest.
#
# nested_if_googletest_url(<version> <out_var>)
#   The archive of a GoogleTest release. Its tags are release-1.12.1 up to
#   1.12 and v1.13.0 from 1.13 on.
#
# nested_if_googletest_not_pinned(<out_var> <version> <which> <how>)
#   Empty when <version> is the pinned release; otherwise the notice that
#   <which> GoogleTest is <version> (or says none), not the pinned one, and
#   that <how> builds the pinned one.
#
# nested_if_googletest_warnings_stay(<out_var> <property> <value>)
#   <value>, a GoogleTest target's COMPILE_FLAGS (a command line) or
#   COMPILE_OPTIONS (a list), without the flags that turn every warning into
#   an error (-WX, /WX, -Werror), wherever they stand.

# The release fetched when no GoogleTest is at hand, and its archive's hash.
set(nested_if_googletest_release 1.12.1)
set(nested_if_googletest_sha256 81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2)

function(nested_if_googletest_url version out_var)
    if(version VERSION_LESS 1.13)
        set(tag release-${version})
    else()
        set(tag v${version})
    endif()
    set(${out_var} https://github.com/google/googletest/archive/refs/tags/${tag}.tar.gz
        PARENT_SCOPE)
endfunction()

function(nested_if_googletest_not_pinned out_var version which how)
    set(pinned ${nested_if_googletest_release})
    if(version VERSION_EQUAL pinned)
        set(${out_var} "" PARENT_SCOPE)
        return()
    endif()
    if(version STREQUAL "")
        set(version "of a version it does not say")
    else()
        set(version "version ${version}")
    endif()
    string(CONCAT notice "GoogleTest: ${which} is ${version}, not the release pinned in "
        "cmake/googletest.cmake, ${pinned}. To build the pinned one, configure with ${how}.")
    set(${out_var} "${notice}" PARENT_SCOPE)
endfunction()

function(nested_if_googletest_warnings_stay out_var property value)
    if(property STREQUAL "COMPILE_FLAGS")
        string(REPLACE " " ";" value "${value}")
    endif()
    list(FILTER value EXCLUDE REGEX "^[-/](WX|Werror)$")
    if(property STREQUAL "COMPILE_FLAGS")
        list(JOIN value " " value)
    endif()
    set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# A script that tests the functions above includes this file for them alone.
if(CMAKE_SCRIPT_MODE_FILE)
    return()
endif()

include(CheckCXXSourceCompiles)
include(CMakePushCheckState)
include(FetchContent)
# What is fetched gets the time of its extraction, so that a new release rebuilds.
if(POLICY CMP0135)
    cmake_policy(SET CMP0135 NEW)
endif()

find_package(GTest QUIET)
if(TARGET GTest::gmock)
    # An installed GoogleTest built for another standard library (libstdc++
    # against libc++) or another target fails to link.
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_LIBRARIES GTest::gmock GTest::gtest_main)
    check_cxx_source_compiles([[
        #include <string>
        #include <gmock/gmock.h>
        TEST(Installed, Links) { EXPECT_THAT(std::string("a"), testing::HasSubstr("a")); }
    ]] NESTED_IF_INSTALLED_GOOGLETEST_LINKS)
    cmake_pop_check_state()
endif()

add_library(nested_if_googletest INTERFACE)
# How to build the pinned release, from where its sources are.
string(CONCAT pinned_sources "-DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=<its sources>, "
    "or with that empty to download them")
if(NESTED_IF_INSTALLED_GOOGLETEST_LINKS)
    message(STATUS "GoogleTest: the installed one, version ${GTest_VERSION}, in ${GTest_DIR}")
    nested_if_googletest_not_pinned(notice "${GTest_VERSION}" "the installed one"
        "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON and ${pinned_sources}")
    target_link_libraries(nested_if_googletest INTERFACE GTest::gmock GTest::gtest)
else()
    if(NOT DEFINED FETCHCONTENT_SOURCE_DIR_GOOGLETEST AND EXISTS /usr/src/googletest/CMakeLists.txt)
        set(FETCHCONTENT_SOURCE_DIR_GOOGLETEST /usr/src/googletest CACHE PATH
            "A local copy of the GoogleTest sources, used instead of fetching them")
    endif()
    if(NOT FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
        message(NOTICE "GoogleTest: fetching release ${nested_if_googletest_release}; offline, "
            "install its sources (Debian: googletest) or pass "
            "-DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=<a copy of them>")
    endif()
    nested_if_googletest_url(${nested_if_googletest_release} url)
    FetchContent_Declare(googletest URL ${url} URL_HASH SHA256=${nested_if_googletest_sha256})
    # Its options, set here as plain variables, win over their defaults, and
    # on MSVC it takes the runtime library the program is built with.
    set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
    set(CMAKE_POLICY_DEFAULT_CMP0091 NEW)
    set(INSTALL_GTEST OFF)
    if(NESTED_IF_STATIC_RUNTIME)
        set(gtest_force_shared_crt OFF)
    else()
        set(gtest_force_shared_crt ON)
    endif()
    # CMake 4 refuses a project that asks for less than 3.5, as GoogleTest 1.11
    # (Ubuntu 22.04's) does; 3.31 warns below 3.10. Raised for GoogleTest alone,
    # and only where nobody asked for more; older CMake ignores it.
    set(policy_minimum_asked "${CMAKE_POLICY_VERSION_MINIMUM}")
    if(NOT policy_minimum_asked OR policy_minimum_asked VERSION_LESS 3.10)
        set(CMAKE_POLICY_VERSION_MINIMUM 3.10)
    endif()
    FetchContent_MakeAvailable(googletest)
    unset(CMAKE_POLICY_VERSION_MINIMUM)
    # Its version as its own build gives it.
    FetchContent_GetProperties(googletest SOURCE_DIR source)
    file(STRINGS "${source}/CMakeLists.txt" version REGEX "GOOGLETEST_VERSION [0-9.]+")
    string(REGEX MATCH "[0-9.]+[0-9]" version "${version}")
    message(STATUS "GoogleTest: version ${version}, built from ${source}")
    nested_if_googletest_not_pinned(notice "${version}" "the copy in ${source}" "${pinned_sources}")
    # Up to 1.17, GoogleTest's own CMake builds it with -WX on MSVC, so a
    # warning that a newer compiler adds would stop the build. Taken out of
    # its targets' flags, the warning stays a warning.
    foreach(target IN ITEMS gtest gtest_main gmock gmock_main)
        foreach(property IN ITEMS COMPILE_FLAGS COMPILE_OPTIONS)
            get_target_property(value ${target} ${property})
            if(value)
                nested_if_googletest_warnings_stay(value ${property} "${value}")
                set_property(TARGET ${target} PROPERTY ${property} "${value}")
            endif()
        endforeach()
    endforeach()
    # By the targets' own names: the installed GoogleTest's imported
    # GTest:: targets may be there too.
    target_link_libraries(nested_if_googletest INTERFACE gmock gtest)
endif()
if(notice)
    message(NOTICE "${notice}")
endif()
