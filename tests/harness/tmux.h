// A real terminal for a test: a private tmux server with one pane that runs a
// shell command and stays on screen after it ends.
#ifndef NESTED_IF_TESTS_TMUX_H
#define NESTED_IF_TESTS_TMUX_H

#include <chrono>
#include <string>
#include <vector>

#include "process.h"

namespace nested_if_test {

// Quotes a word for sh.
std::string shell_quote(const std::string &word);

class Terminal {
  public:
    // tmux is the path of the tmux binary; env is what the pane's command gets
    // besides PATH, HOME, SHELL and TERM.
    explicit Terminal(std::string tmux, std::vector<std::string> env = {});
    ~Terminal();
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // The longest that the command may take, for one that runs a slow
    // program: the waits below are never shorter than this.
    void allow(std::chrono::milliseconds time) { allowed_ = time; }
    // Runs a sh command line in the pane, in dir(), and waits until it has
    // ended; returns its exit status.
    int run(const std::string &command);
    // The two halves of run(), for a test that acts on the terminal while the
    // command runs.
    void start(const std::string &command);
    int wait() const;
    // The command's exit status once it has ended, even while the terminal
    // shows nothing more (stopped with XOFF). Throws when it has not ended
    // within a few seconds.
    int exit_status() const;
    void send_keys(const std::string &keys) const;
    std::string title() const;
    std::string screen() const; // what the command left on it, the scrollback too
    const TempDir &dir() const { return dir_; }

  private:
    std::string tmux(const std::vector<std::string> &args) const;
    std::string capture() const;
    std::string status_file() const { return dir_.file("exit_status"); }

    TempDir dir_;
    int slot_ = -1; // in the list that end_terminals_on_signals() reads
    std::string tmux_;
    std::vector<std::string> env_;
    std::string command_;
    std::chrono::milliseconds allowed_{0};
};

// Makes SIGINT, SIGTERM and SIGHUP end the tmux servers of the Terminals
// that are alive and remove their folders before the tests die of the
// signal: a pane stopped with XOFF would otherwise run for good.
void end_terminals_on_signals();

} // namespace nested_if_test

#endif
