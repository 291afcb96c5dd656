// The 32-bit Windows program, run under Wine: the same lines with CR LF line
// ends, the same exit statuses, and the console title in a real terminal.
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected.h"
#include "process.h"
#include "tmux.h"

namespace nested_if_test {
namespace {

// Runs the Windows build through Wine and compares its output bytes, error text, exit status and
// terminal title with the expected ones. under_wine() builds the launch that the argument, pipe
// and failure tests hand to run(); the terminal tests give the same Wine settings to a Terminal,
// which runs a shell command in a tmux pane. The fixtures share UnderWine's skip check. The first
// test starts no Wine: it reads the executable's headers with objdump.
const std::string program = NESTED_IF_WINDOWS_PROGRAM;
const std::string skip_reason = NESTED_IF_WINDOWS_SKIP;
const std::string wine = NESTED_IF_WINE;
const std::string tmux_binary = NESTED_IF_TMUX;

// Standard output and standard error are in text mode on Windows.
const std::string windows_output = joined(program_lines, "\r\n");

// Besides PATH: the build tree's own prefix, and no messages from Wine itself.
const std::vector<std::string> wine_settings = {
    "WINEPREFIX=" NESTED_IF_WINE_PREFIX, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml="};

// Wine is the process started and the program its first argument, so args land after the program's
// path. The settings are assigned before PATH is appended, since the assignment would otherwise
// drop it.
Launch under_wine(const std::vector<std::string> &args = {})
{
    Launch launch({wine, program});
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    launch.env = wine_settings;
    launch.env->push_back(path_entry());
    return launch;
}

class UnderWine : public testing::Test {
  protected:
    void SetUp() override
    {
        if (!skip_reason.empty()) {
            GTEST_SKIP() << skip_reason;
        }
    }
};

// A console program for 32-bit x86 that needs no DLL beyond those of every
// Windows install: the C++ and GCC runtimes are linked in.
TEST_F(UnderWine, ExeIsASelfContainedPe32ConsoleProgram)
{
    const Result r = run(Launch({NESTED_IF_MINGW_OBJDUMP, "-p", program}));
    ASSERT_EQ(r.exit_code(), 0) << r.err;
    EXPECT_NE(r.out.find("file format pei-i386"), std::string::npos);
    // The closing parenthesis matters: a 64-bit image is reported as PE32+, which this text does
    // not match.
    EXPECT_NE(r.out.find("(PE32)"), std::string::npos);
    EXPECT_NE(r.out.find("(Windows CUI)"), std::string::npos);

    std::set<std::string> dlls;
    std::istringstream lines(r.out);
    const std::string dll_name = "DLL Name: ";
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(dll_name);
        if (at != std::string::npos) {
            // Keeps what follows the label to the end of the line, so "DLL Name: msvcrt.dll" gives
            // "msvcrt.dll".
            dlls.insert(line.substr(at + dll_name.size()));
        }
    }
    // Equality, not inclusion: one further import, such as a shared C++ runtime, fails the test,
    // and so does a missing one.
    EXPECT_EQ(dlls, (std::set<std::string>{"KERNEL32.dll", "msvcrt.dll"}));
}

struct ArgumentsCase {
    const char *name;
    std::vector<std::string> args;
};

void PrintTo(const ArgumentsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds only the parameter interface, because testing::TestWithParam would bring in testing::Test a
// second time beside UnderWine's.
class WindowsArguments : public UnderWine, public testing::WithParamInterface<ArgumentsCase> {};

TEST_P(WindowsArguments, WriteTheSame86BytesWithCrLf)
{
    TempDir dir;
    Launch launch = under_wine(GetParam().args);
    launch.out = Output::file;
    launch.out_file = dir.file("out");
    const Result r = run(launch);
    EXPECT_EQ(r.out, windows_output);
    // Pins the size apart from the text: if the program and program_lines changed together, the
    // comparison above would still pass and this one would not.
    EXPECT_EQ(r.out.size(), 86U);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code(), 0) << r.how_it_ended();
}

// The name function's result becomes part of the test's name, so each case name must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsArguments,
    testing::Values(ArgumentsCase{"no_arguments", {}}, ArgumentsCase{"one_argument", {"x"}},
                    ArgumentsCase{"options", {"--help", "/?", "-v"}},
                    ArgumentsCase{"spaces_and_quotes", {"a b", "", "\"quoted\""}}),
    [](const testing::TestParamInfo<ArgumentsCase> &info) { return std::string(info.param.name); });

TEST_F(UnderWine, WritesTheSameBytesToAPipe)
{
    const Result r = run(under_wine());
    EXPECT_EQ(r.out, windows_output);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code(), 0) << r.how_it_ended();
}

struct WindowsFailure {
    const char *name;
    Output out;
    // Must be in lower case: the test lowers the message but not this word, so "Disk" would never
    // match.
    const char *word; // of the system's own text, which Wine words otherwise than Windows
};

void PrintTo(const WindowsFailure &c, std::ostream *os)
{
    *os << c.name;
}

std::string lower(std::string text)
{
    for (char &c : text) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

class WindowsWriteFailure : public UnderWine, public testing::WithParamInterface<WindowsFailure> {};

// With stderr open only: with both stdout and stderr closed, Wine puts
// descriptors of its own on 1 and 2, and the program no longer sees closed
// streams. The reason is the system's, not the C runtime's EINVAL.
TEST_P(WindowsWriteFailure, ExitsOneWithOneDiagnosticLine)
{
    Launch launch = under_wine();
    launch.out = GetParam().out;
    const Result r = run(launch);
    ASSERT_TRUE(r.exited()) << r.how_it_ended();
    EXPECT_EQ(r.exit_code(), 1);
    const std::string prefix = "nested_if: cannot write to standard output: ";
    // Asserted, not expected: substr below throws when the text is shorter than the prefix.
    ASSERT_EQ(r.err.rfind(prefix, 0), 0U) << r.err;
    const std::string why = r.err.substr(prefix.size());
    EXPECT_NE(lower(why).find(GetParam().word), std::string::npos) << why;
    EXPECT_EQ(why.find("Invalid argument"), std::string::npos) << why;
    // The first LF must be the last character, which rules out a second line as well as a missing
    // end. For "Disk full." with CR LF, 12 characters, LF is at 11 and CR at 10.
    EXPECT_EQ(why.find('\n'), why.size() - 1) << "not one line ended with CR LF: " << why;
    EXPECT_EQ(why.find('\r'), why.size() - 2) << "not one line ended with CR LF: " << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsWriteFailure,
                         testing::Values(WindowsFailure{"full_device", Output::full_device, "disk"},
                                         WindowsFailure{"stdout_closed", Output::closed, "handle"},
                                         WindowsFailure{"broken_pipe", Output::broken_pipe,
                                                        "pipe"}),
                         [](const testing::TestParamInfo<WindowsFailure> &info) {
                             return std::string(info.param.name);
                         });

struct WindowsTerminalCase {
    const char *name;
    const char *redirect;
    bool lines_on_screen;
};

void PrintTo(const WindowsTerminalCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowsInTerminal : public UnderWine,
                          public testing::WithParamInterface<WindowsTerminalCase> {
  protected:
    void SetUp() override
    {
        // A skip in the base returns from that function alone, so the tmux check still runs;
        // either skip keeps the test body from running.
        UnderWine::SetUp();
        if (tmux_binary.empty()) {
            GTEST_SKIP() << "tmux was not found when the build was configured";
        }
    }
};

TEST_P(WindowsInTerminal, SetsTheConsoleTitle)
{
    const WindowsTerminalCase &c = GetParam();
    // PATH is not passed here, as Terminal's constructor appends it to the settings.
    Terminal terminal(tmux_binary, wine_settings);

    // Both paths are quoted but the redirect is not, so that the shell acts on it. run() returns
    // once the pane is dead, so the title and screen read afterwards are final.
    EXPECT_EQ(terminal.run(shell_quote(wine) + " " + shell_quote(program) + " " + c.redirect), 0);
    EXPECT_EQ(terminal.title(), "example.com");

    const std::string screen = terminal.screen();
    for (const std::string &line : program_lines) {
        // Checks both ways: each line must be found when stdout is the screen, and must be absent
        // when it is redirected.
        EXPECT_EQ(screen.find(line) != std::string::npos, c.lines_on_screen) << line << "\n"
                                                                             << screen;
    }
    if (!c.lines_on_screen) {
        // The pane's command starts in the terminal's own directory, so the relative "> out" lands
        // there.
        EXPECT_EQ(read_file(terminal.dir().file("out")), windows_output);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsInTerminal,
                         testing::Values(WindowsTerminalCase{"stdout_on_screen", "", true},
                                         WindowsTerminalCase{"stdout_to_a_file", "> out", false}),
                         [](const testing::TestParamInfo<WindowsTerminalCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace nested_if_test
