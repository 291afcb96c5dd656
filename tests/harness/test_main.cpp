// The tests' entry point. On Windows their own output is switched to binary
// mode: CMake's test discovery reads the list of tests line by line, and a CR
// before each LF would end up in the test names. On POSIX a test interrupted
// (Ctrl-C, kill) takes the terminals it started with it. Where the build
// names an answers folder, or NESTED_IF_ANSWERS does, each failed test leaves
// its answer there for the report after ctest's summary. Under Wine the run
// keeps a record of its start and end (harness/run_record.h).
#include <gmock/gmock.h>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#else
#include "harness/tmux.h"
#endif

#include <cstdlib>
#include <string>

#include "harness/answers.h"
#include "harness/run_record.h"

// The test that every other one of a run waits for.
#ifndef NESTED_IF_GATE
#define NESTED_IF_GATE ""
#endif

int main(int argc, char **argv)
{
    nested_if_test::RunRecord record;
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#else
    nested_if_test::end_terminals_on_signals();
#endif
    testing::InitGoogleMock(&argc, argv);
    // The build's answers folder and first test, or those that a check of
    // the answers names.
    std::string answers;
#ifdef NESTED_IF_ANSWERS
    answers = NESTED_IF_ANSWERS;
#endif
    if (const char *folder = std::getenv("NESTED_IF_ANSWERS")) {
        answers = folder;
    }
    std::string first = NESTED_IF_GATE;
    if (const char *test = std::getenv("NESTED_IF_ANSWERS_FIRST")) {
        first = test;
    }
    if (!answers.empty()) {
        testing::UnitTest::GetInstance()->listeners().Append(
            new nested_if_test::AnswerWriter(answers, first));
    }
    const int status = RUN_ALL_TESTS();
    record.ended(status);
    return status;
}
