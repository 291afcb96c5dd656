# What the MinGW-w64 toolchain files share; each sets NESTED_IF_MINGW_TARGET
# and CMAKE_SYSTEM_PROCESSOR first. Linked statically, the program imports
# only KERNEL32 and msvcrt.
set(CMAKE_SYSTEM_NAME Windows)

include(${CMAKE_CURRENT_LIST_DIR}/mingw_compilers.cmake)
nested_if_find_mingw(${NESTED_IF_MINGW_TARGET})
# Without them CMake would go on with the host's compiler and fail later, on
# something else.
if(NOT found_mingw_tools)
    message(FATAL_ERROR "The MinGW-w64 tools for ${NESTED_IF_MINGW_TARGET} were not found on "
        "PATH: ${NESTED_IF_MINGW_TARGET}-gcc-posix, ${NESTED_IF_MINGW_TARGET}-g++-posix and "
        "${NESTED_IF_MINGW_TARGET}-windres (Debian: g++-mingw-w64-i686 for 32-bit Windows, "
        "g++-mingw-w64-x86-64 for 64-bit)")
endif()
set(CMAKE_C_COMPILER ${NESTED_IF_MINGW_${NESTED_IF_MINGW_TARGET}_CC})
set(CMAKE_CXX_COMPILER ${NESTED_IF_MINGW_${NESTED_IF_MINGW_TARGET}_CXX})
set(CMAKE_RC_COMPILER ${NESTED_IF_MINGW_${NESTED_IF_MINGW_TARGET}_RC})

# Flags in the environment are the host compiler's (-stdlib=libc++, say) and
# would break the cross compiler's first check.
unset(ENV{CFLAGS})
unset(ENV{CXXFLAGS})
unset(ENV{LDFLAGS})

# Every program of the build runs under the project's Wine wrapper, decided
# here, before any target: CMake gives each target the emulator that is set
# when the target is made. The wrapper reads what configure found (Wine, its
# prefix, or why the programs cannot run) from the settings file, and sees
# each program's path, so it names Windows' path limit itself.
set(NESTED_IF_EMULATOR_SETTINGS ${CMAKE_BINARY_DIR}/nested_if_emulator.sh)
get_filename_component(wine_wrapper ${CMAKE_CURRENT_LIST_DIR}/../tests/harness/wine.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${wine_wrapper} ${NESTED_IF_EMULATOR_SETTINGS})

set(CMAKE_FIND_ROOT_PATH /usr/${NESTED_IF_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
