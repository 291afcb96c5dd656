// Runs a program the way a shell would, with each standard stream set up as a
// test needs it, and collects what a user would see.
#ifndef NESTED_IF_TESTS_PROCESS_H
#define NESTED_IF_TESTS_PROCESS_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nested_if_test {

enum class Output {
    pipe,        // read by the test
    records,     // a SOCK_SEQPACKET socket: every write() arrives as one record
    file,        // a file the test names; read back by the test afterwards
    closed,      // the descriptor is not open at all
    full_device, // /dev/full: every write fails with ENOSPC
    broken_pipe, // a pipe nobody reads, with SIGPIPE ignored
};

struct Launch {
    explicit Launch(std::vector<std::string> command) : argv(std::move(command)) {}

    std::vector<std::string> argv;               // argv[0] is the program
    std::optional<std::vector<std::string>> env; // nullopt: the test's own
    Output out = Output::pipe;
    std::string out_file; // for Output::file
    bool err_closed = false;
    bool in_closed = false;
    // In a session of its own, as under setsid: no controlling terminal, so
    // that a test run from a terminal leaves that terminal's title alone.
    bool new_session = true;
};

struct Result {
    std::string out;                  // all of stdout, when the test reads it
    std::vector<std::string> records; // stdout write by write, for Output::records
    std::string err;
    int wait_status = 0;

    bool exited() const;
    int exit_code() const; // -1 unless it exited
    std::string how_it_ended() const;
};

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

#endif
