// The console title on POSIX: what SetConsoleTitleA sends to the terminal.
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console_title.h"

namespace {

struct Seen {
    std::string terminal; // bytes that reached the terminal
    std::string streams;  // bytes written to stdout or stderr
    std::string report;   // what the child says about itself
};

std::string drain(int fd)
{
    std::string bytes;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return bytes;
}

// Runs body in a child process of its own session, whose controlling terminal
// is a fresh pty (or none), with stdout and stderr on a pipe. body writes its
// report to the descriptor it is given.
template <typename Body> Seen in_child(bool with_terminal, Body body)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pty: " << std::strerror(errno);
        return {};
    }
    const std::string slave = ::ptsname(master);
    std::array<int, 2> streams{};
    std::array<int, 2> report{};
    if (::pipe2(streams.data(), O_CLOEXEC) != 0 || ::pipe2(report.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return {};
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        if (with_terminal) {
            // The first terminal a session leader opens becomes its controlling one.
            const int tty = ::open(slave.c_str(), O_RDWR);
            termios raw{};
            ::tcgetattr(tty, &raw);
            ::cfmakeraw(&raw); // the bytes as written, with no newline translation
            ::tcsetattr(tty, TCSANOW, &raw);
            ::close(tty);
        }
        ::dup2(streams[1], STDOUT_FILENO);
        ::dup2(streams[1], STDERR_FILENO);
        // A call that hangs ends the child, and so fails the test, not the suite.
        ::alarm(5);
        body(report[1]);
        ::_exit(0);
    }
    ::close(streams[1]);
    ::close(report[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "child ended with wait status " << status;

    Seen seen;
    seen.streams = drain(streams[0]);
    seen.report = drain(report[0]);
    // The terminal's side holds what was written, until it is read.
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    seen.terminal = drain(master);
    ::close(streams[0]);
    ::close(report[0]);
    ::close(master);
    return seen;
}

void report(int fd, const std::string &text)
{
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        ::_exit(2);
    }
}

struct TitleCase {
    const char *name;
    const char *title;
    const char *shown; // what the terminal is told to show
};

void PrintTo(const TitleCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrintableTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(PrintableTitle, DropsControlCharacters)
{
    EXPECT_EQ(printable_title(GetParam().title), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableTitle,
    testing::Values(TitleCase{"plain", "example.com", "example.com"}, TitleCase{"empty", "", ""},
                    TitleCase{"escape_sequence", "a\033]0;evil\033\\b", "a]0;evil\\b"},
                    TitleCase{"bel", "a\ab\a", "ab"},
                    TitleCase{"newline_and_return", "a\nb\r\n", "ab"},
                    TitleCase{"tab_and_delete", "a\tb\x7f", "ab"},
                    TitleCase{"c1_controls_in_utf8", "a\302\234b\302\233c\302\200", "abc"},
                    TitleCase{"lone_c2_at_the_end", "a\302", "a\302"},
                    TitleCase{"other_utf8_kept", "caf\xc3\xa9 \xd0\x9f\xc2\xa0!",
                              "caf\xc3\xa9 \xd0\x9f\xc2\xa0!"}),
    [](const testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });

TEST(Title, ReachesTheTerminalAsOneSequence)
{
    const Seen seen = in_child(true, [](int fd) {
        report(fd, std::to_string(SetConsoleTitleA("example.com\033]0;evil\a")));
    });
    EXPECT_EQ(seen.terminal, "\033]0;example.com]0;evil\a");
    EXPECT_NE(seen.report, "0") << "reported failure";
    EXPECT_EQ(seen.streams, "");
}

int open_terminal()
{
    return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

// Each sets up, in the child, a terminal that cannot take the title now, then
// sets the title and reports its result.
struct BusyCase {
    const char *name;
    void (*set_title_on_busy_terminal)(int report_fd);
};

void PrintTo(const BusyCase &c, std::ostream *os)
{
    *os << c.name;
}

void stopped_by_xoff(int report_fd)
{
    ::tcflow(open_terminal(), TCOOFF);
    report(report_fd, std::to_string(SetConsoleTitleA("example.com")));
}

void buffer_full(int report_fd)
{
    const int tty = open_terminal();
    ::fcntl(tty, F_SETFL, O_NONBLOCK);
    // The kernel moves what was written on to the other side's buffer in the
    // background, which makes room again: full is when a while later none is.
    const std::string chunk(4096, 'x');
    for (bool took = true; took; ::usleep(20000)) {
        took = false;
        while (::write(tty, chunk.data(), chunk.size()) > 0 || ::write(tty, "x", 1) > 0) {
            took = true;
        }
    }
    report(report_fd, std::to_string(SetConsoleTitleA("example.com")));
}

// Under `stty tostop` a background process that writes to the terminal is
// stopped; the report says so rather than leave the test waiting.
void background_job(int report_fd)
{
    const int tty = open_terminal();
    termios modes{};
    ::tcgetattr(tty, &modes);
    modes.c_lflag |= TOSTOP;
    ::tcsetattr(tty, TCSANOW, &modes);
    const pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        report(report_fd, std::to_string(SetConsoleTitleA("example.com")));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        report(report_fd, "stopped");
        ::kill(job, SIGKILL);
        ::waitpid(job, &status, 0);
    }
}

class BusyTerminal : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyTerminal, IsLeftAloneAndTheCallFails)
{
    const Seen seen = in_child(true, GetParam().set_title_on_busy_terminal);
    EXPECT_EQ(seen.report, "0");
    EXPECT_EQ(seen.terminal.find('\033'), std::string::npos) << "a title reached the terminal";
    EXPECT_EQ(seen.streams, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BusyTerminal,
                         testing::Values(BusyCase{"stopped_by_xoff", stopped_by_xoff},
                                         BusyCase{"buffer_full", buffer_full},
                                         BusyCase{"background_job", background_job}),
                         [](const testing::TestParamInfo<BusyCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(TitleWithoutTerminal, FailsAndWritesNothing)
{
    const Seen seen = in_child(
        false, [](int fd) { report(fd, std::to_string(SetConsoleTitleA("example.com"))); });
    EXPECT_EQ(seen.report, "0");
    EXPECT_EQ(seen.streams, "");
}

TEST(TitleWithoutTerminal, NullTitleFails)
{
    const Seen seen =
        in_child(true, [](int fd) { report(fd, std::to_string(SetConsoleTitleA(nullptr))); });
    EXPECT_EQ(seen.report, "0");
    EXPECT_EQ(seen.terminal, "");
}

// With fd 1 closed the terminal is opened as fd 1; were it kept open, the
// program's output would go to the screen instead of failing.
TEST(TitleWithStdoutClosed, LeavesStdoutClosed)
{
    const Seen seen = in_child(true, [](int fd) {
        ::close(STDOUT_FILENO);
        const int result = SetConsoleTitleA("example.com");
        const bool still_closed = ::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
        report(fd, std::to_string(result) + (still_closed ? " closed" : " open"));
    });
    EXPECT_EQ(seen.terminal, "\033]0;example.com\a");
    EXPECT_EQ(seen.report, "1 closed");
}

} // namespace
