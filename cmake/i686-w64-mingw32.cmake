# Cross build for 32-bit Windows with MinGW-w64. Linked statically, the
# program imports only KERNEL32 and msvcrt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

include(${CMAKE_CURRENT_LIST_DIR}/mingw_compilers.cmake)
set(CMAKE_C_COMPILER ${NESTED_IF_MINGW_CC})
set(CMAKE_CXX_COMPILER ${NESTED_IF_MINGW_CXX})
set(CMAKE_RC_COMPILER ${NESTED_IF_MINGW_RC})

# Flags in the environment are the host compiler's (-stdlib=libc++, say) and
# would break the cross compiler's first check.
unset(ENV{CFLAGS})
unset(ENV{CXXFLAGS})
unset(ENV{LDFLAGS})

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
