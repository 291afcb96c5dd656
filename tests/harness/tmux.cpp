#include "tmux.h"

#include <chrono>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace nested_if_test {

std::string shell_quote(const std::string &word)
{
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

Terminal::Terminal(std::string tmux, std::vector<std::string> env)
    : tmux_(std::move(tmux)), env_(std::move(env))
{
    // A config of our own, so that no ~/.tmux.conf applies.
    std::ofstream(dir_.file("tmux.conf")) << "set -g history-limit 1000\n";
    env_.push_back(path_entry());
    env_.push_back("HOME=" + dir_.path());
    env_.push_back("SHELL=/bin/sh");
    env_.push_back("TERM=xterm-256color");
}

Terminal::~Terminal()
{
    try {
        tmux({"kill-server"});
    } catch (...) { // a server that never started is gone already
    }
}

std::string Terminal::tmux(const std::vector<std::string> &args) const
{
    Launch launch({tmux_, "-S", dir_.file("socket"), "-f", dir_.file("tmux.conf")});
    launch.env = env_;
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    const Result r = nested_if_test::run(launch);
    if (r.exit_status != 0) {
        throw std::runtime_error("tmux " + args.front() + " failed, " + r.ending + ": " + r.err);
    }
    return r.out;
}

namespace {

// What the pane's shell writes to the terminal once the command has ended; no
// command under test writes it.
const std::string end_mark = "[nested_if_test: the command has ended]";

// Waits until done() holds, or throws what() after a bounded wait: a test that
// catches a hang must not hang itself.
void wait_until(const std::function<bool()> &done, std::chrono::seconds limit,
                const std::function<std::string()> &what)
{
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) {
            throw std::runtime_error(what());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

void Terminal::start(const std::string &command)
{
    // tmux forgets what it has not yet read from a pane's terminal when the
    // pane's process ends, so a dead pane proves nothing. The shell instead
    // writes a mark after the command's output and stays alive: once the mark
    // is on the screen, tmux has read everything before it, the title too.
    // The command's exit status goes to a file on the way.
    command_ = command;
    tmux({"new-session", "-d", "-x", "100", "-y", "20", "-c", dir_.path(),
          command + "; echo $? > " + shell_quote(status_file()) + "; echo " +
              shell_quote(end_mark) + "; exec sleep 86400"});
}

int Terminal::wait() const
{
    wait_until([this] { return capture().find(end_mark) != std::string::npos; },
               std::chrono::seconds(30),
               [this] {
                   return "the command in the terminal did not end: " + command_ + "\n" + capture();
               });
    return exit_status();
}

int Terminal::run(const std::string &command)
{
    start(command);
    return wait();
}

int Terminal::exit_status() const
{
    // The shell writes the status and its newline in one go.
    const auto written = [this] {
        std::ifstream in(status_file());
        std::string line;
        return std::getline(in, line) && !in.eof();
    };
    wait_until(written, std::chrono::seconds(10),
               [this] { return "the command in the terminal did not end in time: " + command_; });
    return std::stoi(read_file(status_file()));
}

void Terminal::send_keys(const std::string &keys) const
{
    tmux({"send-keys", keys});
}

std::string Terminal::title() const
{
    std::string title = tmux({"display-message", "-p", "#{pane_title}"});
    if (!title.empty() && title.back() == '\n') {
        title.pop_back();
    }
    return title;
}

std::string Terminal::capture() const
{
    return tmux({"capture-pane", "-p", "-S", "-", "-E", "-"});
}

std::string Terminal::screen() const
{
    const std::string all = capture();
    return all.substr(0, all.find(end_mark));
}

} // namespace nested_if_test
