// When stdout cannot be written, the program says so on stderr and exits 1.
#include <cctype>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/process.h"
#include "program.h"

namespace nested_if_test {
namespace {

const std::string &prefix = diagnostic_prefix;

// One line: the prefix, the reason and the line end, and nothing else.
MATCHER_P(IsTheDiagnosticFor, reason_matcher, "")
{
    if (arg.rfind(prefix, 0) != 0 || arg.size() < prefix.size() + line_end.size() ||
        arg.find('\n') != arg.size() - 1 ||
        arg.compare(arg.size() - line_end.size(), line_end.size(), line_end) != 0) {
        *result_listener << "is not one diagnostic line";
        return false;
    }
    const std::string reason =
        arg.substr(prefix.size(), arg.size() - prefix.size() - line_end.size());
    return testing::ExplainMatchResult(reason_matcher, reason, result_listener);
}

struct FailureCase {
    const char *name;
    Output out;
    bool err_closed;
    testing::Matcher<std::string> reason; // on stderr, when it is open
    bool in_closed = false;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// What stands for stdout, in words.
std::string standing_in(Output out)
{
    switch (out) {
    case Output::closed:
        return "it is not there at all";
    case Output::broken_pipe:
        return "a pipe nobody reads";
#ifndef _WIN32
    case Output::full_device:
        return "/dev/full, where each write fails";
#endif
    default:
        return "a test's stand-in";
    }
}

class WriteFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailure, ExitsOneWithOneDiagnosticLine)
{
    const FailureCase &c = GetParam();
#ifndef _WIN32
    if (c.out == Output::full_device) {
        NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_FULL_DEVICE);
    }
#endif
    Launch launch({program});
    launch.out = c.out;
    launch.err_closed = c.err_closed;
    launch.in_closed = c.in_closed;
    launch.limit = program_limit();
    const Result r = run(launch);
    if (r.exit_status != 1) {
        ADD_FAILURE() << "When its standard output cannot be written (" << standing_in(c.out)
                      << "),\nthe program ends with " << r.ending
                      << "; the lesson's exits with status 1, as\nstdout_check.cpp makes it.";
    }
    if (c.err_closed) {
        EXPECT_EQ(r.err, "");
        return;
    }
    // What the program writes on stderr anyway comes first: the diagnostic
    // is written as the process exits.
    const std::string &own = plain_run().err;
    const bool own_first = r.err.compare(0, own.size(), own) == 0;
    const std::string diagnostic = own_first ? r.err.substr(own.size()) : r.err;
    const testing::Matcher<std::string> is_the_diagnostic = IsTheDiagnosticFor(c.reason);
    if (!own_first || !is_the_diagnostic.Matches(diagnostic)) {
        ADD_FAILURE() << "When its standard output cannot be written (" << standing_in(c.out)
                      << "),\nthe program does not write the one line \"" << prefix
                      << "<reason>\"\non stderr after what it writes there anyway.\n\nIt wrote: "
                      << testing::PrintToString(r.err);
    }
    EXPECT_THAT(diagnostic, is_the_diagnostic);
}

#ifdef _WIN32
std::string lower(std::string text)
{
    for (char &c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The system's own words, where the C runtime would say "Invalid argument".
// Wine words them otherwise than Windows ("Pipe not connected" against "The
// pipe is being closed"), so one word of them is checked.
testing::Matcher<std::string> reason_names(const std::string &word)
{
    return testing::ResultOf(lower, testing::HasSubstr(word));
}

const FailureCase failures[] = {
    // The C runtime finds no handle behind its descriptor, without asking the system.
    {"stdout_not_there", Output::closed, false, testing::Eq("Bad file descriptor")},
    {"stdout_not_there_stderr_not_there", Output::closed, true, testing::_},
    {"broken_pipe", Output::broken_pipe, false, reason_names("pipe")},
    {"broken_pipe_stderr_not_there", Output::broken_pipe, true, testing::_},
};
#else
// The C library's words for errno.
const FailureCase failures[] = {
    {"full_device", Output::full_device, false, testing::Eq("No space left on device")},
    {"full_device_stderr_closed", Output::full_device, true, testing::_},
    {"stdout_closed", Output::closed, false, testing::Eq("Bad file descriptor")},
    {"stdout_closed_stderr_closed", Output::closed, true, testing::_},
    // Nothing the program opens may take the place of stdout.
    {"stdin_closed_stdout_closed", Output::closed, false, testing::Eq("Bad file descriptor"), true},
    {"broken_pipe", Output::broken_pipe, false, testing::Eq("Broken pipe")},
    {"broken_pipe_stderr_closed", Output::broken_pipe, true, testing::_},
};
#endif

INSTANTIATE_TEST_SUITE_P(Cases, WriteFailure, testing::ValuesIn(failures), ByName());

} // namespace
} // namespace nested_if_test
