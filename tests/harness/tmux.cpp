#include "tmux.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace nested_if_test {

namespace {

// The Terminals alive, as a signal handler can read them: fixed slots, each
// filled before it is marked used.
struct Slot {
    volatile std::sig_atomic_t used = 0;
    volatile pid_t server = 0; // 0 until the server has started
    std::array<char, 1024> dir{};
};
std::array<Slot, 8> slots;
pid_t handlers_of = 0; // the process that installed them, not a fork of it

int take_slot(const std::string &dir)
{
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].used == 0 && dir.size() < slots[i].dir.size()) {
            std::memcpy(slots[i].dir.data(), dir.c_str(), dir.size() + 1);
            slots[i].server = 0;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            slots[i].used = 1;
            return static_cast<int>(i);
        }
    }
    return -1; // more at once than a test has: left to the destructor alone
}

// Async-signal-safe calls only from here on.
void pause_ms(long ms)
{
    const timespec nap{0, ms * 1000000L};
    ::nanosleep(&nap, nullptr);
}

void remove_dir(const char *dir)
{
    const pid_t rm = ::fork();
    if (rm == 0) {
        const char *const argv[] = {"rm", "-rf", "--", dir, nullptr};
        const char *const envp[] = {nullptr};
        ::execve("/bin/rm", const_cast<char *const *>(argv), const_cast<char *const *>(envp));
        ::_exit(127);
    }
    int status = 0;
    while (rm > 0 && ::waitpid(rm, &status, 0) < 0 && errno == EINTR) {
    }
}

extern "C" void end_terminals_and_die(int signal_number)
{
    if (::getpid() == handlers_of) {
        // SIGTERM makes a tmux server hang up its panes, which ends them.
        for (const Slot &slot : slots) {
            if (slot.used != 0 && slot.server > 0) {
                ::kill(slot.server, SIGTERM);
            }
        }
        for (const Slot &slot : slots) {
            for (int i = 0;
                 i < 100 && slot.used != 0 && slot.server > 0 && ::kill(slot.server, 0) == 0; ++i) {
                pause_ms(10);
            }
        }
        for (const Slot &slot : slots) {
            if (slot.used != 0) {
                remove_dir(slot.dir.data());
            }
        }
    }
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    ::sigaction(signal_number, &by_default, nullptr);
    ::raise(signal_number); // delivered with the default action once this returns
}

} // namespace

void end_terminals_on_signals()
{
    handlers_of = ::getpid();
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        ::sigaction(signal_number, nullptr, &old);
        if (old.sa_handler == SIG_IGN) {
            continue; // ignored by whoever started the tests (nohup): still so
        }
        struct sigaction action {};
        action.sa_handler = end_terminals_and_die;
        sigemptyset(&action.sa_mask); // one at a time: the others wait
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGHUP);
        ::sigaction(signal_number, &action, nullptr);
    }
}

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
    slot_ = take_slot(dir_.path());
}

Terminal::~Terminal()
{
    try {
        tmux({"kill-server"});
    } catch (...) { // a server that never started is gone already
    }
    if (slot_ >= 0) {
        slots[static_cast<std::size_t>(slot_)].used = 0;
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
void wait_until(const std::function<bool()> &done, std::chrono::milliseconds limit,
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
    if (slot_ >= 0) {
        slots[static_cast<std::size_t>(slot_)].server =
            std::stoi(tmux({"display-message", "-p", "#{pid}"}));
    }
}

int Terminal::wait() const
{
    wait_until([this] { return capture().find(end_mark) != std::string::npos; },
               std::max<std::chrono::milliseconds>(std::chrono::seconds(30), allowed_),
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
    wait_until(written, std::max<std::chrono::milliseconds>(std::chrono::seconds(10), allowed_),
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
