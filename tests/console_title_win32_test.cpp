// The console title on Windows: the program sets the title of the console it
// shares with whoever started it, here the test.
#include <string>

#include <gtest/gtest.h>

#include <windows.h>

#include "process.h"

namespace nested_if_test {
namespace {

const std::string program = NESTED_IF_PROGRAM;

std::string console_title()
{
    char title[1024] = {};
    const DWORD length = GetConsoleTitleA(title, sizeof title);
    return std::string(title, length);
}

class ConsoleTitle : public testing::TestWithParam<Output> {};

// Wherever stdout goes, the title is the console's, and set.
TEST_P(ConsoleTitle, IsSetInTheConsoleTheProgramShares)
{
    NESTED_IF_SKIP_UNLESS(SetConsoleTitleA("nested_if test"),
                          "the tests have no console: start them in a console window, or under "
                          "Wine from a terminal");
    ASSERT_EQ(console_title(), "nested_if test");

    TempDir dir;
    Launch launch({program});
    launch.out = GetParam();
    launch.out_file = dir.file("out");
    const Result r = run(launch);
    EXPECT_EQ(r.exit_code(), 0) << r.how_it_ended();
    EXPECT_EQ(console_title(), "example.com");
}

INSTANTIATE_TEST_SUITE_P(Stdout, ConsoleTitle, testing::Values(Output::pipe, Output::file),
                         [](const testing::TestParamInfo<Output> &info) {
                             return std::string(info.param == Output::pipe ? "to_a_pipe"
                                                                           : "to_a_file");
                         });

} // namespace
} // namespace nested_if_test
