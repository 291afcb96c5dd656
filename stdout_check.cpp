// Writing its lines is the program's whole job, so a failed write to standard
// output must not end in exit status 0. main stays the plain lesson: this
// check runs as the process exits, after main has returned.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

struct StdoutCheck {
    StdoutCheck() = default;
    StdoutCheck(const StdoutCheck &) = delete;
    StdoutCheck &operator=(const StdoutCheck &) = delete;

    ~StdoutCheck()
    {
        // A stream that failed writes nothing more, so errno still holds the
        // reason the failing write gave, unless a last flush gives a newer one.
        int reason = errno;
        if (std::fflush(stdout) != 0) {
            reason = errno;
        }
        if (std::cout.good() && std::ferror(stdout) == 0) {
            return;
        }
        if (reason != 0) {
            std::fprintf(stderr, "nested_if: cannot write to standard output: %s\n",
                         std::strerror(reason));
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
