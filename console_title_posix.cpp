// The console title on POSIX systems: the terminal's "set window title"
// control sequence (OSC 0 ... BEL), written to the controlling terminal so that
// it never mixes with what the program writes to stdout or stderr.
#include "console_title.h"

#include <cerrno>
#include <cstddef>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A title is text: any control character in it could end the sequence early
// and start another one. C1 controls are dropped in their UTF-8 form, the form
// in which terminals today act on them.
std::string printable(const char *title)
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

bool write_all(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int SetConsoleTitleA(const char *title)
{
    if (title == nullptr) {
        return 0;
    }
    // Opened afresh and closed again: when the program starts with fd 1
    // closed, the terminal lands on fd 1, and keeping it would send the
    // program's output to the screen.
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        return 0;
    }
    const bool written = write_all(tty, "\033]0;" + printable(title) + "\a");
    ::close(tty);
    return written ? 1 : 0;
}
