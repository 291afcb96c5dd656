# GoogleTest for the tests: the installed one where it works with this
# toolchain, and otherwise built from source with the project's own compiler
# and standard library. Configure says which, and its version. The source is a
# pinned release (below), fetched once; to build
# offline, FETCHCONTENT_SOURCE_DIR_GOOGLETEST names a local copy of it, and
# Debian's googletest package puts one in /usr/src/googletest, used when
# nothing else is named. Either way the tests link nested_if_googletest.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)
include(FetchContent)
# What is fetched gets the time of its extraction, so that a new release rebuilds.
if(POLICY CMP0135)
    cmake_policy(SET CMP0135 NEW)
endif()

# The release fetched when no GoogleTest is at hand, and its archive's hash.
set(nested_if_googletest_release 1.12.1)
set(nested_if_googletest_sha256 81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2)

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
if(NESTED_IF_INSTALLED_GOOGLETEST_LINKS)
    message(STATUS "GoogleTest: the installed one, version ${GTest_VERSION}, in ${GTest_DIR}")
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
    set(release ${nested_if_googletest_release})
    FetchContent_Declare(googletest
        URL https://github.com/google/googletest/archive/refs/tags/release-${release}.tar.gz
        URL_HASH SHA256=${nested_if_googletest_sha256})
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
    # By the targets' own names: the installed GoogleTest's imported
    # GTest:: targets may be there too.
    target_link_libraries(nested_if_googletest INTERFACE gmock gtest)
endif()
