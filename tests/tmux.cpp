#include "tmux.h"

#include <chrono>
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
    // Keeps the pane and its screen once the command ends.
    std::ofstream(dir_.file("tmux.conf")) << "set -g remain-on-exit on\n"
                                          << "set -g history-limit 1000\n";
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
    if (r.exit_code() != 0) {
        throw std::runtime_error("tmux " + args.front() + " failed, " + r.how_it_ended() + ": " +
                                 r.err);
    }
    return r.out;
}

int Terminal::run(const std::string &command)
{
    // tmux does not always learn the exit status of a process that ends at
    // once, so the shell in the pane writes it down.
    const std::string status_file = dir_.file("exit_status");
    tmux({"new-session", "-d", "-x", "100", "-y", "20", "-c", dir_.path(),
          command + "; echo $? > " + shell_quote(status_file)});
    // The pane is dead once tmux has read its terminal to the end, so by then
    // every title and line the command wrote has been seen. This is a bounded
    // wait, not a measure of speed.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (tmux({"display-message", "-p", "#{pane_dead}"}) != "1\n") {
        if (std::chrono::steady_clock::now() > give_up) {
            throw std::runtime_error("the command in the terminal did not end: " + command);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::stoi(read_file(status_file));
}

std::string Terminal::title() const
{
    std::string title = tmux({"display-message", "-p", "#{pane_title}"});
    if (!title.empty() && title.back() == '\n') {
        title.pop_back();
    }
    return title;
}

std::string Terminal::screen() const
{
    return tmux({"capture-pane", "-p", "-S", "-", "-E", "-"});
}

} // namespace nested_if_test
