// The console title on POSIX systems: the terminal's "set window title"
// control sequence, written to the controlling terminal so that it never
// mixes with what the program writes to stdout or stderr. The title is
// optional, so it never holds the program up; docs/design.md says what that
// means case by case, and what the code below guarantees.
#include "console_title.h"
#include "console_title_posix.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// How long the title may wait for a busy terminal: one that another process
// is writing to right now, or that has taken only part of the sequence. A
// terminal stopped with XOFF, or never read, costs this once and is skipped.
constexpr std::chrono::milliseconds busy_wait{100};

// TERM=dumb, or none at all, is a terminal that may show the sequence as text.
bool terminal_takes_titles()
{
    const char *term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

bool in_foreground(int tty)
{
    return ::tcgetpgrp(tty) == ::getpgrp();
}

// The terminal is open non-blocking, so "busy" is EAGAIN: its buffer is full,
// output is stopped, or another writer holds it. Only the last goes away at
// once, so the retries are short naps within busy_wait.
bool write_all(int fd, const std::string &bytes)
{
    const auto give_up = std::chrono::steady_clock::now() + busy_wait;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || errno != EAGAIN || std::chrono::steady_clock::now() >= give_up) {
            return false;
        }
        // A nap, not a wait for POLLOUT: a stopped terminal reports room it
        // will not take.
        ::poll(nullptr, 0, 1);
    }
    return true;
}

// Blocks SIGTTOU while it lives. The foreground check and the write are two
// steps; a job moved to the background between them then writes its title
// instead of being stopped.
class TtouBlocked {
  public:
    TtouBlocked()
    {
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::pthread_sigmask(SIG_BLOCK, &ttou, &saved_);
    }
    ~TtouBlocked() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    TtouBlocked(const TtouBlocked &) = delete;
    TtouBlocked &operator=(const TtouBlocked &) = delete;

  private:
    sigset_t saved_{};
};

} // namespace

// A title is text: any control character in it could end the sequence early
// and start another one. C1 controls are dropped in their UTF-8 form, the form
// in which terminals today act on them.
std::string printable_title(const char *title)
{
    std::string kept;
    for (const char *p = title; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f) {
            continue;
        }
        const auto next = static_cast<unsigned char>(p[1]);
        if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            ++p;
            continue;
        }
        kept += *p;
    }
    return kept;
}

int SetConsoleTitleA(const char *title)
{
    if (title == nullptr || !terminal_takes_titles()) {
        return 0;
    }
    std::string sequence;
    try {
        sequence = "\033]0;" + printable_title(title) + "\a";
    } catch (const std::bad_alloc &) {
        return 0; // the lines matter, the title does not
    }
    // Opened afresh and closed again: when the program starts with fd 1
    // closed, the terminal lands on fd 1, and keeping it would send the
    // program's output to the screen.
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (tty < 0) {
        return 0;
    }
    bool written = false;
    if (in_foreground(tty)) {
        const TtouBlocked ttou;
        written = write_all(tty, sequence);
    }
    ::close(tty);
    return written ? 1 : 0;
}
