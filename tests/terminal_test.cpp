// The program in a real terminal: the title it sets and what reaches the screen.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "harness/process.h"
#include "program.h"
#include "harness/tmux.h"
#include "lesson_report.h"

namespace nested_if_test {
namespace {

const std::string tmux_binary = NESTED_IF_TMUX;

// The program as a pane's command starts it: its input from the null device,
// so that one that reads it ends at once, as nobody types into the pane, and
// its stderr on a file, so that one that writes there is never held up by a
// stopped terminal. Its title still reaches the terminal, through /dev/tty.
std::string program_in_terminal()
{
    return shell_quote(program) + " < /dev/null 2> err";
}

// A terminal for the program, which waits for it as long as a later run of it may take.
struct ProgramTerminal : Terminal {
    ProgramTerminal() : Terminal(tmux_binary) { allow(program_limit() + program_limit()); }
    std::string err() const { return read_file(dir().file("err")); }
};

struct TerminalCase {
    const char *name;
    const char *how;      // "Run in a terminal <how>, the program ..."
    const char *redirect; // appended to the command line, run in the terminal's own directory
    std::optional<int> exit_status; // none: that of the program's plain run
    // All that the command leaves on the screen: made as the case runs, since
    // the program's lines come from a run of it.
    std::string (*screen)();
    bool lines_in_file;
    // What it writes on stderr besides what its plain run writes there, after that.
    std::string err_after;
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
    ProgramTerminal terminal;
    const std::string run_so = std::string("Run in a terminal ") + c.how + ",\nthe program ";
    const std::optional<int> status = c.exit_status ? c.exit_status : plain_run().exit_status;
    const int ended = terminal.run(program_in_terminal() + " " + c.redirect);
    if (ended != status) {
        ADD_FAILURE() << run_so << "ends with exit status " << ended << ";\nit should end with "
                      << (status ? "exit status " + std::to_string(*status) : "no status") << ".";
    }
    if (program_title() && terminal.title() != *program_title()) {
        ADD_FAILURE() << run_so << "leaves the title `" << terminal.title()
                      << "`;\na run of it in a pty sets `" << *program_title() << "`.";
    }
    // The title goes into the terminal's state, never onto its screen.
    const std::string screen = terminal.screen();
    if (screen != c.screen()) {
        ADD_FAILURE()
            << run_so << "leaves other text on the screen than its lines:\n"
            << "the title, or anything it writes to /dev/tty, is not to be seen there.\n\n"
            << table(side_by_side(lines_of(screen), lines_of(c.screen())),
                     "On the screen:", "Its lines:");
    }
    if (c.lines_in_file && read_file(terminal.dir().file("out")) != plain_run().out) {
        ADD_FAILURE() << run_so << "writes other lines to the file than when started plainly.";
    }
    if (terminal.err() != plain_run().err + c.err_after) {
        ADD_FAILURE() << run_so << "writes other text on stderr than when started plainly.\n\n"
                      << "It wrote: " << testing::PrintToString(terminal.err());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InTerminal,
    testing::Values(TerminalCase{"stdout_on_screen", "with its lines on the screen", "",
                                 std::nullopt, [] { return plain_run().out; }, false, ""},
                    TerminalCase{"stdout_to_a_file", "with its lines to a file", "> out",
                                 std::nullopt, [] { return std::string(); }, true, ""},
                    TerminalCase{"stdout_closed", "with stdout closed", ">&-", 1,
                                 [] { return std::string(); }, false,
                                 diagnostic_prefix + "Bad file descriptor\n"}),
    ByName());

// The title is optional: a terminal that will not take it now never holds the
// program up. Each run has stdout on a file, so the terminal is not needed.
class TitleNeverHoldsUp : public InTerminal {
  protected:
    // One sentence for each way in which the run differs from a plain one.
    static void expect_a_plain_run(const ProgramTerminal &terminal, int ended, const char *how)
    {
        const std::string run_so = std::string("Run ") + how + ",\nthe program ";
        if (ended != plain_run().exit_status) {
            ADD_FAILURE() << run_so << "ends with exit status " << ended
                          << ";\nstarted plainly, it ends with " << plain_run().ending << ".";
        }
        if (read_file(terminal.dir().file("out")) != plain_run().out) {
            ADD_FAILURE() << run_so << "writes other lines than when started plainly.";
        }
        if (terminal.title() == program_title()) {
            ADD_FAILURE() << run_so << "sets its title `" << terminal.title()
                          << "`,\nwhich that terminal cannot take now.";
        }
    }
};

// Under `stty tostop` a background job that writes to the terminal is stopped
// by SIGTTOU, so the job leaves the terminal alone.
TEST_F(TitleNeverHoldsUp, ABackgroundJob)
{
    ProgramTerminal terminal;
    const int ended =
        terminal.run("set -m; stty tostop; " + program_in_terminal() + " > out & wait $!");
    expect_a_plain_run(terminal, ended, "as a background job under `stty tostop`");
}

// A terminal stopped with XOFF (Ctrl-S) takes no output until Ctrl-Q. The title
// is skipped, not left half-written: after Ctrl-Q the screen goes on as usual.
TEST_F(TitleNeverHoldsUp, ATerminalStoppedWithXoff)
{
    NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_XOFF);
    ProgramTerminal terminal;
    // The program starts once the terminal is stopped: when a dot written to
    // it is still not taken after half a second. Ctrl-S is sent as soon as
    // the command starts, so by then it has reached the terminal even on a
    // busy machine, and a dot that has not is written again.
    terminal.start(
        "while printf . & dot=$!; sleep 0.5; ! kill $dot 2>/dev/null; do wait $dot; done; " +
        program_in_terminal() + " > out");
    terminal.send_keys("C-s");
    const int ended = terminal.exit_status();
    terminal.send_keys("C-q");
    EXPECT_EQ(terminal.wait(), ended);
    expect_a_plain_run(terminal, ended, "in a terminal stopped with XOFF (Ctrl-S)");
}

} // namespace
} // namespace nested_if_test
