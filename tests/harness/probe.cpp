// A program of the tests' own, whose result is known beforehand: it writes
// its second argument to stdout and its third to stderr, then exits with the
// status its first argument gives. The harness tests send it along every path
// that a test's result travels, to see that a failure arrives as one.
// Arguments from a "--" on are not its own: it can then stand in for an
// emulator, which is given the program to run after its own arguments.
// With STATUS "never", it writes OUT and ERR and then never ends.
// usage: nested_if_probe STATUS [OUT [ERR]] [-- IGNORED...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char **argv)
{
    int own = 1;
    while (own < argc && std::strcmp(argv[own], "--") != 0) {
        ++own;
    }
    if (own < 2) {
        std::fputs("usage: nested_if_probe STATUS [OUT [ERR]] [-- IGNORED...]\n", stderr);
        return 125;
    }
    if (own > 2) {
        std::fputs(argv[2], stdout);
    }
    if (own > 3) {
        std::fputs(argv[3], stderr);
    }
    if (std::strcmp(argv[1], "never") == 0) {
        std::fflush(nullptr);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    return std::atoi(argv[1]);
}
