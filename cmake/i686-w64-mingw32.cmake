# Cross build for 32-bit Windows, the program's home, with MinGW-w64.
set(NESTED_IF_MINGW_TARGET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)
