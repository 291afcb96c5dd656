// When stdout cannot be written, the program says so on stderr and exits 1.
#include <string>

#include <gtest/gtest.h>

#include "process.h"

namespace nested_if_test {
namespace {

const std::string program = NESTED_IF_PROGRAM;

struct FailureCase {
    const char *name;
    Output out;
    bool err_closed;
    const char *diagnostic; // expected on stderr, when it is open
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailure, ExitsOneWithOneDiagnosticLine)
{
    const FailureCase &c = GetParam();
    Launch launch({program});
    launch.out = c.out;
    launch.err_closed = c.err_closed;
    const Result r = run(launch);
    ASSERT_TRUE(r.exited()) << r.how_it_ended();
    EXPECT_EQ(r.exit_code(), 1);
    EXPECT_EQ(r.err, c.err_closed ? "" : c.diagnostic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailure,
    testing::Values(
        FailureCase{"full_device", Output::full_device, false,
                    "nested_if: cannot write to standard output: No space left on device\n"},
        FailureCase{"full_device_stderr_closed", Output::full_device, true, ""},
        FailureCase{"stdout_closed", Output::closed, false,
                    "nested_if: cannot write to standard output: Bad file descriptor\n"},
        FailureCase{"stdout_closed_stderr_closed", Output::closed, true, ""},
        FailureCase{"broken_pipe", Output::broken_pipe, false,
                    "nested_if: cannot write to standard output: Broken pipe\n"},
        FailureCase{"broken_pipe_stderr_closed", Output::broken_pipe, true, ""}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace nested_if_test
