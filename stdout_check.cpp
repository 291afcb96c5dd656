// Writing its lines is the program's whole job, so a failed write to standard
// output must not end in exit status 0. main stays the plain lesson: this
// check runs as the process exits, after main has returned.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Why a write failed: errno, and on Windows the system's own error code. The
// C runtime there maps many system errors to EINVAL (a pipe whose reader has
// gone among them), so the system's text says more wherever there is one.
struct Failure {
    int error = errno;
#ifdef _WIN32
    unsigned long system_error = _doserrno;
#endif

    std::string text() const
    {
#ifdef _WIN32
        if (system_error != 0) {
            char buffer[256] = {};
            DWORD length =
                FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               system_error, 0, buffer, sizeof buffer, nullptr);
            // One line: the system's text ends with a period and CR LF.
            while (length > 0 && std::strchr(". \r\n", buffer[length - 1]) != nullptr) {
                --length;
            }
            if (length > 0) {
                return std::string(buffer, length);
            }
        }
#endif
        return error != 0 ? std::strerror(error) : "";
    }
};

struct StdoutCheck {
    StdoutCheck() = default;
    StdoutCheck(const StdoutCheck &) = delete;
    StdoutCheck &operator=(const StdoutCheck &) = delete;

    ~StdoutCheck()
    {
        // A stream that failed writes nothing more, so errno still holds the
        // reason the failing write gave, unless a last flush gives a newer one.
        Failure failure;
        if (std::fflush(stdout) != 0) {
            failure = Failure();
        }
        if (std::cout.good() && std::ferror(stdout) == 0) {
            return;
        }
        const std::string why = failure.text();
        if (!why.empty()) {
            std::fprintf(stderr, "nested_if: cannot write to standard output: %s\n", why.c_str());
        } else {
            std::fprintf(stderr, "nested_if: cannot write to standard output\n");
        }
        std::_Exit(EXIT_FAILURE);
    }
};

// Defined after <iostream>'s own static set-up, so it is destroyed first,
// while std::cout is still there to be checked.
const StdoutCheck check;

} // namespace
