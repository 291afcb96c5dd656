// The console title on POSIX systems: the terminal's "set window title"
// control sequence (OSC 0 ... BEL), written to the controlling terminal so that
// it never mixes with what the program writes to stdout or stderr.
//
// The title is optional, so it never holds the program up:
// - a background job leaves the terminal alone, as it would be stopped by
//   SIGTTOU under `stty tostop`;
// - the terminal is opened non-blocking: one stopped with XOFF, or whose
//   buffer is full because nobody reads it, takes nothing and the title is
//   skipped.
// A sequence must never be left half-written: the terminal would take what
// the program writes next as part of the title. It goes out in one write(),
// which on a pty is all or nothing for a sequence this short (the kernel
// hands out pty buffer space in 256-byte units). Where a terminal does take a
// part, the rest follows at once, with a short bounded wait for room.
#include "console_title.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// How long the rest of a partly taken sequence may wait for the terminal.
constexpr int rest_wait_ms = 100;

bool in_foreground(int tty)
{
    return ::tcgetpgrp(tty) == ::getpgrp();
}

bool write_all(int fd, const std::string &bytes)
{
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
        // Nothing taken yet: skipping the title leaves the screen as it was.
        if (done == 0 || n == 0 || errno != EAGAIN) {
            return false;
        }
        pollfd room{fd, POLLOUT, 0};
        if (::poll(&room, 1, rest_wait_ms) <= 0) {
            return false;
        }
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
    if (title == nullptr) {
        return 0;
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
        written = write_all(tty, "\033]0;" + printable_title(title) + "\a");
    }
    ::close(tty);
    return written ? 1 : 0;
}
