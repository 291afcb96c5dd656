# Cross build for 64-bit Windows with MinGW-w64: what Visual Studio builds by
# default.
set(NESTED_IF_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_toolchain.cmake)
