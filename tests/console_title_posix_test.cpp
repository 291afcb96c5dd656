// The console title on POSIX: what SetConsoleTitleA sends to the terminal.
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console_title.h"
#include "console_title_posix.h"
#include "harness/process.h"

namespace {

using nested_if_test::drain;
using nested_if_test::set_raw;

struct Seen {
    std::string terminal; // bytes that reached the terminal
    std::string streams;  // bytes written to stdout or stderr
    std::string report;   // what the child says about itself
};

// The terminal the tests give their children: one that can show a title.
const char *const term = "xterm-256color";

// The parent's ends of what a child writes to: its terminal's master side, the
// pipe of its stdout and stderr, and the pipe of its report.
struct ChildOutputs {
    int master;
    int streams;
    int report;
};

// Collects what a child writes to its terminal, its streams and its report.
class Reader {
  public:
    explicit Reader(const ChildOutputs &from)
        : master_(from.master), fds_{{{from.streams, POLLIN, 0},
                                      {from.report, POLLIN, 0},
                                      {-1, POLLIN, 0}}}
    {
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    // Takes what has arrived, waiting for it at most timeout_ms.
    void take(int timeout_ms, bool terminal_too)
    {
        fds_[2].fd = terminal_too ? master_ : -1;
        if (::poll(fds_.data(), fds_.size(), timeout_ms) <= 0) {
            return;
        }
        const std::array<std::string *, 3> into{&seen_.streams, &seen_.report, &seen_.terminal};
        for (std::size_t i = 0; i < fds_.size(); ++i) {
            if (fds_[i].fd >= 0 && fds_[i].revents != 0 && !read_some(fds_[i].fd, *into[i])) {
                fds_[i].fd = -1; // a pipe's end: its writers are gone
            }
        }
    }
    // Whether the child has sent its report, or closed its end unsent.
    bool reported() const { return !seen_.report.empty() || fds_[1].fd < 0; }
    // All the rest, once the child has ended.
    Seen rest()
    {
        seen_.streams += fds_[0].fd >= 0 ? drain(fds_[0].fd) : "";
        seen_.report += fds_[1].fd >= 0 ? drain(fds_[1].fd) : "";
        seen_.terminal += drain(master_);
        return seen_;
    }

  private:
    static bool read_some(int fd, std::string &into)
    {
        std::array<char, 4096> buffer{};
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            into.append(buffer.data(), static_cast<std::size_t>(n));
        }
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
    }

    int master_;
    std::array<pollfd, 3> fds_;
    Seen seen_;
};

// Runs body in a child process of its own session, whose controlling terminal
// is a fresh pty (or none), with stdout and stderr on a pipe and TERM set to
// term_value (unset for nullptr). body writes its report to the descriptor it
// is given. The terminal is read while the child runs, as a terminal would
// be: a pty holds little (about 1 KB on macOS). A test that fills it on
// purpose leaves it unread until the child has reported, or closed its report
// unsent, and reads it before the child's end: on macOS a session leader's
// exit waits, with no time limit, for its terminal's output to be read (XNU,
// proc_exit: ttywait), after it has closed its files.
template <typename Body>
Seen in_child(bool with_terminal, Body body, const char *term_value = term,
              bool read_before_report = true)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        ADD_FAILURE() << "no pty: " << std::strerror(errno);
        return {};
    }
    const std::string slave = ::ptsname(master);
    // Kept open here until the terminal has been read: macOS throws away
    // what nobody has read when the last descriptor on the slave closes.
    const int kept_slave = ::open(slave.c_str(), O_RDWR | O_NOCTTY);
    std::array<int, 2> streams{};
    std::array<int, 2> report{};
    // The child runs body itself and execs nothing, so none of these needs
    // to be closed on exec.
    if (kept_slave < 0 || ::pipe(streams.data()) != 0 || ::pipe(report.data()) != 0) {
        ADD_FAILURE() << "no pty or pipe: " << std::strerror(errno);
        return {};
    }

    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return {};
    }
    if (pid == 0) {
        ::setsid();
        if (with_terminal) {
            // The first terminal a session leader opens becomes its
            // controlling one. The child keeps it open, above stdin, stdout
            // and stderr: on macOS a session leader's last close of its
            // controlling terminal takes the terminal from the session.
            const int tty = ::open(slave.c_str(), O_RDWR);
            const int kept = ::fcntl(tty, F_DUPFD, STDERR_FILENO + 1);
            try {
                set_raw(kept);
            } catch (...) { // never back into the test runner, in a copy of it
                ::_exit(3);
            }
            ::close(tty);
        }
        ::close(kept_slave);
        if (term_value != nullptr) {
            ::setenv("TERM", term_value, 1);
        } else {
            ::unsetenv("TERM");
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
    Reader reader(ChildOutputs{master, streams[0], report[0]});
    int status = 0;
    for (pid_t ended = 0; ended != pid;) {
        reader.take(10, read_before_report || reader.reported());
        ended = ::waitpid(pid, &status, WNOHANG);
        if (ended < 0 && errno != EINTR) {
            ADD_FAILURE() << "waitpid: " << std::strerror(errno);
            break;
        }
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "child ended with wait status " << status;
    Seen seen = reader.rest();
    ::close(streams[0]);
    ::close(report[0]);
    ::close(kept_slave);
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
                    TitleCase{"first_and_last_c0_controls",
                              "a\x01"
                              "b\x1f"
                              "c",
                              "abc"},
                    TitleCase{"c1_controls_in_utf8", "a\302\234b\302\233c\302\200d\302\237",
                              "abcd"},
                    TitleCase{"lone_c2_at_the_end", "a\302", "a\302"},
                    TitleCase{"other_utf8_kept", "caf\xc3\xa9 \xd0\x9f\xc2\xa0!",
                              "caf\xc3\xa9 \xd0\x9f\xc2\xa0!"}),
    nested_if_test::ByName());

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

// Sets the title and reports the result and how long the call took, in ms.
void report_timed_title(int report_fd)
{
    const auto start = std::chrono::steady_clock::now();
    const int result = SetConsoleTitleA("example.com");
    const auto took = std::chrono::steady_clock::now() - start;
    report(report_fd,
           std::to_string(result) + " " +
               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

// Runs job_body in a job of the child's session, a process group of its own,
// as a shell runs a job, and reports what it reports; or "stopped" when
// SIGTTOU stopped it, rather than leave the test waiting.
void in_job(int report_fd, void (*job_body)(int report_fd))
{
    const pid_t job = ::fork();
    if (job < 0) {
        report(report_fd, "fork failed");
        return;
    }
    if (job == 0) {
        ::setpgid(0, 0);
        job_body(report_fd);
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

// Under `stty tostop` a process of a background job that writes to the
// terminal is stopped by SIGTTOU.
void set_tostop()
{
    const int tty = open_terminal();
    termios modes{};
    ::tcgetattr(tty, &modes);
    modes.c_lflag |= TOSTOP;
    ::tcsetattr(tty, TCSANOW, &modes);
    ::close(tty);
}

// Each sets up, in the child, a terminal that cannot take the title now, then
// sets the title and reports its result and how long it took.
struct BusyCase {
    const char *name;
    void (*set_title_on_busy_terminal)(int report_fd);
    const char *not_here; // why this system cannot show it, or ""
    bool read_before_report;
};

void PrintTo(const BusyCase &c, std::ostream *os)
{
    *os << c.name;
}

void stopped_by_xoff(int report_fd)
{
    ::tcflow(open_terminal(), TCOOFF);
    report_timed_title(report_fd);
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
    report_timed_title(report_fd);
}

void background_job(int report_fd)
{
    set_tostop();
    in_job(report_fd, report_timed_title);
}

class BusyTerminal : public testing::TestWithParam<BusyCase> {};

// docs/design.md: the title waits for a busy terminal at most 100 ms in all.
// The bound leaves room for a loaded machine, yet a wait of 1 s breaks it.
constexpr long long longest_call_ms = 600;

TEST_P(BusyTerminal, IsLeftAloneAndTheCallFails)
{
    const BusyCase &c = GetParam();
    NESTED_IF_SKIP_FOR(c.not_here);
    const Seen seen = in_child(true, c.set_title_on_busy_terminal, term, c.read_before_report);
    int result = -1;
    long long took_ms = -1;
    std::istringstream(seen.report) >> result >> took_ms;
    EXPECT_EQ(result, 0) << "report: " << seen.report;
    EXPECT_GE(took_ms, 0) << "report: " << seen.report;
    EXPECT_LT(took_ms, longest_call_ms) << "the call held the program up";
    EXPECT_EQ(seen.terminal.find('\033'), std::string::npos) << "a title reached the terminal";
    EXPECT_EQ(seen.streams, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BusyTerminal,
                         testing::Values(BusyCase{"stopped_by_xoff", stopped_by_xoff,
                                                  NESTED_IF_WHY_NOT_XOFF, true},
                                         BusyCase{"buffer_full", buffer_full, "", false},
                                         BusyCase{"background_job", background_job, "", true}),
                         nested_if_test::ByName());

// Set in a job that is to be moved to the background between the title's
// check that it is in the foreground and its write; and whether it was.
bool move_to_background_after_check = false;
bool moved_to_background = false;

} // namespace

// Stands in for the C library's tcgetpgrp, which the title layer, linked into
// this program, calls to see whether it is in the foreground: when told to, it
// moves the terminal to the session leader's process group right after the
// real call, so that the race the layer guards against happens every time.
extern "C" pid_t tcgetpgrp(int fd)
{
    using Real = pid_t (*)(int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "tcgetpgrp"));
    const pid_t foreground = real(fd);
    if (move_to_background_after_check && !moved_to_background) {
        moved_to_background = ::tcsetpgrp(fd, ::getsid(0)) == 0;
    }
    return foreground;
}

namespace {

void moved_to_background_just_then(int report_fd)
{
    // In the foreground first; SIGTTOU ignored, as a shell does for this.
    ::signal(SIGTTOU, SIG_IGN);
    const int tty = open_terminal();
    ::tcsetpgrp(tty, ::getpgrp());
    ::close(tty);
    ::signal(SIGTTOU, SIG_DFL);
    move_to_background_after_check = true;
    const int result = SetConsoleTitleA("example.com");
    // Without the move, as where the stand-in is not called, nothing is shown.
    report(report_fd, std::to_string(result) + (moved_to_background ? " after the move" : ""));
}

// A job moved to the background between the check and the write writes its
// title, with SIGTTOU blocked, rather than be stopped under `stty tostop`.
TEST(TitleOfAJobMovedToTheBackgroundJustThen, IsWrittenAndTheJobGoesOn)
{
    const Seen seen = in_child(true, [](int fd) {
        set_tostop();
        in_job(fd, moved_to_background_just_then);
    });
    EXPECT_EQ(seen.report, "1 after the move");
    EXPECT_EQ(seen.terminal, "\033]0;example.com\a");
    EXPECT_EQ(seen.streams, "");
}

// How the stand-in write below answers a call on a terminal: it takes at most
// `takes` bytes of what it is given, or with 0 fails with `error`.
struct Answer {
    std::size_t takes;
    int error;
};

// The answers for the terminal's next calls, one a call, while set; after the
// last one each call takes all it is given.
const std::vector<Answer> *terminal_answers = nullptr;
std::size_t answered = 0;

} // namespace

// Stands in for the C library's write, which the title layer calls: while
// told to, it answers the calls on a terminal as terminal_answers says, as a
// busy terminal may, and passes every other call on to the real one.
extern "C" ssize_t write(int fd, const void *buf, std::size_t n)
{
    using Real = ssize_t (*)(int, const void *, std::size_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "write"));
    if (terminal_answers == nullptr || answered == terminal_answers->size() || ::isatty(fd) == 0) {
        return real(fd, buf, n);
    }
    const Answer answer = (*terminal_answers)[answered++];
    if (answer.takes == 0) {
        errno = answer.error;
        return -1;
    }
    return real(fd, buf, std::min(n, answer.takes));
}

namespace {

struct ShortWriteCase {
    const char *name;
    std::vector<Answer> answers;
};

void PrintTo(const ShortWriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class TitleAfterAShortWrite : public testing::TestWithParam<ShortWriteCase> {};

// A write to a terminal may take only part of what it is given; the rest
// follows from where it stopped, and the terminal gets the sequence once.
TEST_P(TitleAfterAShortWrite, GoesOnFromWhereItStopped)
{
    const std::vector<Answer> &answers = GetParam().answers;
    const Seen seen = in_child(true, [&answers](int fd) {
        terminal_answers = &answers;
        const int result = SetConsoleTitleA("example.com");
        terminal_answers = nullptr;
        report(fd, std::to_string(result) + ", " + std::to_string(answered) + " answered");
    });
    EXPECT_EQ(seen.terminal, "\033]0;example.com\a");
    EXPECT_EQ(seen.report, "1, " + std::to_string(answers.size()) + " answered");
    EXPECT_EQ(seen.streams, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleAfterAShortWrite,
    testing::Values(ShortWriteCase{"five_bytes_first", {{5, 0}}},
                    ShortWriteCase{"all_but_the_bel_first", {{15, 0}}},
                    ShortWriteCase{"one_byte_a_write", std::vector<Answer>(16, Answer{1, 0})},
                    ShortWriteCase{"five_bytes_then_busy", {{5, 0}, {0, EAGAIN}, {0, EAGAIN}}},
                    ShortWriteCase{"five_bytes_then_a_signal", {{5, 0}, {0, EINTR}, {3, 0}}}),
    nested_if_test::ByName());

// Many processes at once on one terminal: each waits its turn, briefly, rather
// than give up its title because another one is writing.
TEST(Title, IsSetByEachOfManyAtOnce)
{
    constexpr std::size_t count = 100;
    const Seen seen = in_child(true, [](int fd) {
        std::array<int, 2> start{};
        if (::pipe(start.data()) != 0) {
            ::_exit(2);
        }
        std::vector<pid_t> setters;
        for (std::size_t i = 0; i < count; ++i) {
            const pid_t setter = ::fork();
            if (setter < 0) {
                ::_exit(2);
            }
            if (setter == 0) {
                char go = 0;
                ::close(start[1]);
                if (::read(start[0], &go, 1) != 0) { // all start when the pipe closes
                    ::_exit(2);
                }
                ::_exit(SetConsoleTitleA("example.com") == 1 ? 0 : 1);
            }
            setters.push_back(setter);
        }
        ::close(start[1]);
        int failed = 0;
        for (const pid_t setter : setters) {
            int status = 0;
            ::waitpid(setter, &status, 0);
            failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        report(fd, std::to_string(failed) + " failed");
    });
    EXPECT_EQ(seen.report, "0 failed");
    // Each sequence whole, one after another, none cut into by another.
    const std::string sequence = "\033]0;example.com\a";
    std::size_t whole = 0;
    while (seen.terminal.compare(whole * sequence.size(), sequence.size(), sequence) == 0) {
        ++whole;
    }
    EXPECT_EQ(whole, count);
    EXPECT_EQ(seen.terminal.size(), count * sequence.size());
}

// How the child of the test below says that this system cannot limit it.
const std::string no_limit = "no limit: ";

// The title is worth less than the lines: when memory for it cannot be had,
// the title is skipped, and the program goes on.
TEST(Title, IsSkippedWhenThereIsNoMemoryForIt)
{
    NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_MEMORY);
    constexpr std::size_t title_size = 64 << 20;
    const Seen seen = in_child(true, [](int fd) {
        const std::string long_title(title_size, 'x');
        rlimit data{};
        ::getrlimit(RLIMIT_DATA, &data);
        data.rlim_cur = 32 << 20; // below what the title takes already
        if (::setrlimit(RLIMIT_DATA, &data) != 0) {
            report(fd, no_limit +
                           "setrlimit(RLIMIT_DATA) below what the process uses fails here: " +
                           std::strerror(errno));
            return;
        }
        // Where the limit does not bind allocations, the title would be set.
        // Kept in a volatile, so that the compiler cannot leave the call out.
        static void *volatile probe = nullptr;
        probe = std::malloc(title_size);
        if (probe != nullptr) {
            std::free(probe);
            report(fd, no_limit + "RLIMIT_DATA does not limit malloc here");
            return;
        }
        report(fd, std::to_string(SetConsoleTitleA(long_title.c_str())));
    });
    if (seen.report.rfind(no_limit, 0) == 0) {
        NESTED_IF_SKIP_FOR(seen.report.c_str() + no_limit.size());
    }
    EXPECT_EQ(seen.report, "0");
    EXPECT_EQ(seen.terminal, "");
}

struct TermCase {
    const char *name;
    const char *term; // nullptr: unset
};

void PrintTo(const TermCase &c, std::ostream *os)
{
    *os << c.name;
}

class TerminalWithoutTitles : public testing::TestWithParam<TermCase> {};

// Such a terminal would show the sequence as text, as Emacs' shell does.
TEST_P(TerminalWithoutTitles, GetsNoSequence)
{
    const Seen seen = in_child(
        true, [](int fd) { report(fd, std::to_string(SetConsoleTitleA("example.com"))); },
        GetParam().term);
    EXPECT_EQ(seen.report, "0");
    EXPECT_EQ(seen.terminal, "");
    EXPECT_EQ(seen.streams, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalWithoutTitles,
                         testing::Values(TermCase{"dumb", "dumb"}, TermCase{"empty", ""},
                                         TermCase{"unset", nullptr}),
                         nested_if_test::ByName());

TEST(TitleWithoutTerminal, FailsAndWritesNothing)
{
    const Seen seen = in_child(
        false, [](int fd) { report(fd, std::to_string(SetConsoleTitleA("example.com"))); });
    EXPECT_EQ(seen.report, "0");
    EXPECT_EQ(seen.streams, "");
}

TEST(NullTitle, FailsAndLeavesTheTerminalAlone)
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
