// The program in a real terminal: the title it sets and what reaches the screen.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "harness/process.h"
#include "program.h"
#include "harness/tmux.h"

namespace nested_if_test {
namespace {

const std::string tmux_binary = NESTED_IF_TMUX;

// The program as a pane's command starts it: its input from the null device,
// so that one that reads it ends at once, as nobody types into the pane. Its
// title still reaches the terminal, through /dev/tty.
std::string program_in_terminal()
{
    return shell_quote(program) + " < /dev/null";
}

struct TerminalCase {
    const char *name;
    const char *redirect; // appended to the command line, run in the terminal's own directory
    std::optional<int> exit_status; // none: that of the program's plain run
    // All that the command leaves on the screen: made as the case runs, since
    // the program's lines come from a run of it.
    std::string (*screen)();
    bool lines_in_file;
};

void PrintTo(const TerminalCase &c, std::ostream *os)
{
    *os << c.name;
}

class InTerminal : public testing::TestWithParam<TerminalCase> {
  protected:
    void SetUp() override { NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_TMUX); }
};

TEST_P(InTerminal, SetsTheTitleAndWritesOnlyToStdout)
{
    const TerminalCase &c = GetParam();
    Terminal terminal(tmux_binary);
    EXPECT_EQ(terminal.run(program_in_terminal() + " " + c.redirect),
              c.exit_status ? c.exit_status : plain_run().exit_status);
    if (program_title()) {
        EXPECT_EQ(terminal.title(), *program_title());
    }
    // The title goes into the terminal's state, never onto its screen.
    EXPECT_EQ(terminal.screen(), c.screen());
    if (c.lines_in_file) {
        EXPECT_EQ(read_file(terminal.dir().file("out")), joined(program_lines(), "\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InTerminal,
    testing::Values(
        TerminalCase{"stdout_on_screen", "", std::nullopt,
                     [] { return joined(program_lines(), "\n"); }, false},
        TerminalCase{"stdout_to_a_file", "> out", std::nullopt, [] { return std::string(); }, true},
        TerminalCase{"stdout_closed", ">&-", 1,
                     [] { return diagnostic_prefix + "Bad file descriptor\n"; }, false}),
    ByName());

// The title is optional: a terminal that will not take it now never holds the
// program up. Each run has stdout on a file, so the terminal is not needed.
class TitleNeverHoldsUp : public InTerminal {};

// Under `stty tostop` a background job that writes to the terminal is stopped
// by SIGTTOU, so the job leaves the terminal alone.
TEST_F(TitleNeverHoldsUp, ABackgroundJob)
{
    Terminal terminal(tmux_binary);
    EXPECT_EQ(terminal.run("set -m; stty tostop; " + program_in_terminal() + " > out & wait $!"),
              plain_run().exit_status)
        << terminal.screen();
    EXPECT_EQ(read_file(terminal.dir().file("out")), joined(program_lines(), "\n"));
    EXPECT_NE(terminal.title(), program_title());
}

// A terminal stopped with XOFF (Ctrl-S) takes no output until Ctrl-Q. The title
// is skipped, not left half-written: after Ctrl-Q the screen goes on as usual.
TEST_F(TitleNeverHoldsUp, ATerminalStoppedWithXoff)
{
    NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_XOFF);
    Terminal terminal(tmux_binary);
    // The program starts once the terminal is stopped: when a dot written to
    // it is still not taken after half a second. Ctrl-S is sent as soon as
    // the command starts, so by then it has reached the terminal even on a
    // busy machine, and a dot that has not is written again.
    terminal.start(
        "while printf . & dot=$!; sleep 0.5; ! kill $dot 2>/dev/null; do wait $dot; done; " +
        program_in_terminal() + " > out");
    terminal.send_keys("C-s");
    EXPECT_EQ(terminal.exit_status(), plain_run().exit_status);
    EXPECT_EQ(read_file(terminal.dir().file("out")), joined(program_lines(), "\n"));

    terminal.send_keys("C-q");
    EXPECT_EQ(terminal.wait(), plain_run().exit_status);
    EXPECT_NE(terminal.title(), program_title());
}

} // namespace
} // namespace nested_if_test
