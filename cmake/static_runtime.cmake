# Links a program's C++ runtime, and on Linux the C library too, into the
# program itself. The program then starts without the dynamic loader and the
# shared libraries it would map, and runs as one file on any machine of its
# kind.
#
# nested_if_link_runtime_statically(<target>)
#
# Where the link works, sets the target's NESTED_IF_LINKED_STATICALLY property
# to ON, for the tests that depend on it.
#
# MSVC is not handled here: its runtime is picked with CMAKE_MSVC_RUNTIME_LIBRARY,
# which must be set before the targets are made.
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

function(nested_if_link_runtime_statically target)
    if(MSVC)
        return()
    endif()

    # Not every toolchain ships the static libraries (macOS has no static C
    # library at all), so try the link before relying on it.
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles([[
        #include <iostream>
        int main() { std::cout << 1 << std::endl; }
    ]] NESTED_IF_STATIC_LINK_WORKS)
    cmake_pop_check_state()

    if(NESTED_IF_STATIC_LINK_WORKS)
        target_link_options(${target} PRIVATE -static)
        set_property(TARGET ${target} PROPERTY NESTED_IF_LINKED_STATICALLY ON)
    else()
        message(NOTICE "${target}: the toolchain cannot link the runtime statically, so it is linked shared")
    endif()
endfunction()
