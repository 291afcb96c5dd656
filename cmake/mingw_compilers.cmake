# Finds the MinGW-w64 compilers for 32-bit Windows (Debian:
# g++-mingw-w64-i686), for the toolchain file and for a native build that
# cross-builds the Windows program for its tests. The -posix ones: their C++
# runtime has the std::thread and std::mutex that the tests use.
find_program(NESTED_IF_MINGW_CC i686-w64-mingw32-gcc-posix
    DOC "MinGW-w64 C compiler for 32-bit Windows")
find_program(NESTED_IF_MINGW_CXX i686-w64-mingw32-g++-posix
    DOC "MinGW-w64 C++ compiler for 32-bit Windows")
find_program(NESTED_IF_MINGW_RC i686-w64-mingw32-windres
    DOC "MinGW-w64 resource compiler for 32-bit Windows")
