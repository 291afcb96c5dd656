// The tests' entry point. On Windows their own output is switched to binary
// mode: CMake's test discovery reads the list of tests line by line, and a CR
// before each LF would end up in the test names. On POSIX a test interrupted
// (Ctrl-C, kill) takes the terminals it started with it. Where the build
// names an answers folder, each failed test leaves its answer there for the
// report after ctest's summary.
#include <gmock/gmock.h>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#else
#include "harness/tmux.h"
#endif

#ifdef NESTED_IF_ANSWERS
#include "harness/answers.h"
#endif

int main(int argc, char **argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#else
    nested_if_test::end_terminals_on_signals();
#endif
    testing::InitGoogleMock(&argc, argv);
#ifdef NESTED_IF_ANSWERS
    testing::UnitTest::GetInstance()->listeners().Append(
        new nested_if_test::AnswerWriter(NESTED_IF_ANSWERS, NESTED_IF_GATE));
#endif
    return RUN_ALL_TESTS();
}
