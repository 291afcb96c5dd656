// Runs a program the way a shell would, with each standard stream set up as a
// test needs it, and collects what a user would see. One interface, with a
// POSIX and a Win32 implementation.
#ifndef NESTED_IF_TESTS_PROCESS_H
#define NESTED_IF_TESTS_PROCESS_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nested_if_test {

// How a line ends on the program's standard output and standard error: in
// text mode on Windows, a newline is written as CR LF.
#ifdef _WIN32
inline const std::string line_end = "\r\n";
#else
inline const std::string line_end = "\n";
#endif

enum class Output {
    pipe,        // read by the test
    records,     // every write arrives as a record of its own: a SOCK_SEQPACKET
                 // socket, or on Windows a message-mode named pipe
    file,        // a file the test names; read back by the test afterwards
    closed,      // not there at all: a closed descriptor, or no handle
    broken_pipe, // a pipe nobody reads (on POSIX with SIGPIPE ignored)
#ifndef _WIN32
    full_device, // /dev/full: every write fails with ENOSPC
#endif
};

struct Launch {
    explicit Launch(std::vector<std::string> command) : argv(std::move(command)) {}

    std::vector<std::string> argv;               // argv[0] is the program, by its path
    std::optional<std::vector<std::string>> env; // nullopt: the test's own
    Output out = Output::pipe;
    std::string out_file; // for Output::file
    bool err_closed = false;
    bool in_closed = false; // otherwise the test's own stdin (on Windows: NUL)
#ifndef _WIN32
    // In a session of its own, as under setsid: no controlling terminal, so
    // that a test run from a terminal leaves that terminal's title alone.
    bool new_session = true;
#endif
};

struct Result {
    std::string out;                  // all of stdout, when the test reads it
    std::vector<std::string> records; // stdout write by write, for Output::records
    std::string err;
    std::optional<int> exit_status; // when it exited, rather than died of a signal
    std::string ending;             // how it ended, in words

    bool exited() const { return exit_status.has_value(); }
    int exit_code() const { return exit_status.value_or(-1); }
    const std::string &how_it_ended() const { return ending; }
};

// Paths and all other strings are UTF-8.
Result run(const Launch &launch);

// "PATH=..." as the test itself has it, for an environment built from nothing.
std::string path_entry();

std::string read_file(const std::string &path);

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

} // namespace nested_if_test

// The one way a test skips: saying why, when what it needs is not there. A
// tool's path is passed in from configure, empty when it was not found.
#define NESTED_IF_SKIP_UNLESS(needed, why)                                                         \
    do {                                                                                           \
        if (!(needed)) {                                                                           \
            GTEST_SKIP() << (why);                                                                 \
        }                                                                                          \
    } while (false)

#define NESTED_IF_NOT_FOUND(tool) tool " was not found when the build was configured"

#endif
