// Runs a program the way a shell would, with each standard stream set up as a
// test needs it, and collects what a user would see. One interface, with a
// POSIX and a Win32 implementation.
#ifndef NESTED_IF_TESTS_PROCESS_H
#define NESTED_IF_TESTS_PROCESS_H

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

namespace nested_if_test {

enum class Output {
    pipe,        // read by the test
    records,     // every write arrives as a record of its own: a SOCK_SEQPACKET
                 // socket, or on Windows a message-mode named pipe, on which
                 // each write also waits until the test has read the one before
    file,        // a file the test names; read back by the test afterwards
    closed,      // not there at all: a closed descriptor, or no handle
    broken_pipe, // a pipe nobody reads (on POSIX with SIGPIPE ignored)
#ifndef _WIN32
    full_device, // /dev/full: every write fails with ENOSPC
#endif
};

// How long a program that a test starts may run before the test stops it:
// the program itself takes milliseconds, and Wine more to start one.
#ifdef _WIN32
inline constexpr std::chrono::milliseconds run_limit{20000};
#else
inline constexpr std::chrono::milliseconds run_limit{5000};
#endif

// A time as a reader takes it in: "5 s", "300 ms".
inline std::string in_words(std::chrono::milliseconds time)
{
    const auto ms = time.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// The words of Result::ending for a program that was stopped at its limit,
// before the limit itself.
inline const std::string stopped_words = "being stopped by the test: it was still running after ";

// Result::ending for a program that was stopped at its limit.
inline std::string stopped_ending(std::chrono::milliseconds limit)
{
    return stopped_words + in_words(limit);
}

// Whether a run with this ending was stopped at the default limit, run_limit.
inline bool stopped_at_run_limit(const std::string &ending)
{
    return ending == stopped_ending(run_limit);
}

// Whether a run with this ending was stopped at a limit, whichever.
inline bool stopped_at_a_limit(const std::string &ending)
{
    return ending.rfind(stopped_words, 0) == 0;
}

// How a run with this exit status and ending ended, as one sentence about
// "The program": "The program exited with status 3.", "The program was
// stopped by signal SIGABRT (Aborted).", "The program was still running after
// 5 s, so the tests stopped it."
std::string how_it_ended(const std::optional<int> &exit_status, const std::string &ending);

struct Launch {
    explicit Launch(std::vector<std::string> command) : argv(std::move(command)) {}

    std::vector<std::string> argv;               // argv[0] is the program, by its path
    std::optional<std::vector<std::string>> env; // nullopt: the test's own
    Output out = Output::pipe;
    std::string out_file; // for Output::file
    // Called with each piece of stdout as it arrives, while the program runs.
    std::function<void(const std::string &)> on_output;
    bool err_closed = false;
    bool in_closed = false; // otherwise the null device: never the test's own stdin
    // Past this, the program is stopped, and its Result has no exit status.
    std::chrono::milliseconds limit = run_limit;
    // Instead, a pipe that holds this text and then ends: what the program
    // leaves of it is Result::in_left.
    std::optional<std::string> in_text;
#ifdef _WIN32
    std::string err_file;        // stderr to this file, read back into Result::err
    bool err_on_console = false; // stderr on the console the test has
    bool no_console = false;     // started with no console at all (DETACHED_PROCESS)
#else
    // The program's controlling terminal: none, as under setsid, so that a
    // test run from a terminal leaves that terminal alone; or a fresh pty in
    // raw mode, whose output the test reads.
    bool terminal = false;
#endif
};

struct Result {
    std::string out;                  // all of stdout, when the test reads it
    std::vector<std::string> records; // stdout write by write, for Output::records
    std::string err;
    std::string terminal;           // what reached the pty, with Launch::terminal
    std::string in_left;            // what the program did not read of Launch::in_text
    std::optional<int> exit_status; // when it exited, rather than died of a signal
    std::string ending;             // how it ended, in words
};

void PrintTo(const Result &r, std::ostream *os);

// The program exited, rather than died, and with this status.
MATCHER_P(ExitedWith, status, "exited with status " + testing::PrintToString(status))
{
    *result_listener << arg.ending;
    return arg.exit_status == status;
}

// Paths and all other strings are UTF-8.
Result run(const Launch &launch);

// "PATH=..." as the test itself has it, for an environment built from nothing.
std::string path_entry();

// Sets a variable of the test's own environment, which the programs it starts
// with Launch::env unset inherit.
void set_environment(const std::string &name, const std::string &value);

// Takes a variable out of the test's own environment.
void unset_environment(const std::string &name);

std::string read_file(const std::string &path);

// The text's lines, without their line ends (LF or CR LF).
std::vector<std::string> lines_of(const std::string &text);

// The text with its line breaks as blanks, so that words are found wherever
// the text is wrapped.
std::string unwrapped(std::string text);

#ifdef _WIN32
// What run() says when Windows does not start the program at path with this
// system error code: for a path too long for Windows, its length and the limit.
std::string start_failure(const std::string &path, unsigned long error);
#else
// The test's own environment, as "NAME=value" entries: for a Launch::env
// that adds to it without changing it for the other runs at the same time.
std::vector<std::string> environment();

// All that can be read from fd now: until end of file, or until a
// non-blocking descriptor has no more.
std::string drain(int fd);

// Puts a terminal into raw mode, so that the other side sees the bytes as
// written: no newline translation, no echo, no flow control.
void set_raw(int tty);
#endif

// A fresh directory, removed again with what it holds.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Names each case of a parameterised test after its `name`.
struct ByName {
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

} // namespace nested_if_test

namespace nested_if_test {
// Whether a reason why a test cannot run is given. A call rather than an
// expression, so that no compiler takes the test for a constant condition.
bool has_reason(const char *why_not);
} // namespace nested_if_test

// The one way a test skips: for the reason configure gives, as
// NESTED_IF_WHY_NOT_<NAME>, when it gives one. The same text is in the test's
// name in ctest's list (tests/CMakeLists.txt, nested_if_reason).
#define NESTED_IF_SKIP_FOR(why_not)                                                                \
    do {                                                                                           \
        if (nested_if_test::has_reason(why_not)) {                                                 \
            GTEST_SKIP() << (why_not);                                                             \
        }                                                                                          \
    } while (false)

#endif
