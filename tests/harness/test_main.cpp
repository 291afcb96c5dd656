// The tests' entry point. On Windows their own output is switched to binary
// mode: CMake's test discovery reads the list of tests line by line, and a CR
// before each LF would end up in the test names.
#include <gmock/gmock.h>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char **argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
