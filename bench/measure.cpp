// Times whole runs of programs, start to exit, and reads how much memory each
// one held at its peak.
//
//   nested_if_measure ROUNDS PROGRAM...
//
// Every round runs each program once, in turn, so that whatever else the
// machine is doing falls on all of them alike; one program timed after
// another drifts by more than the differences measured here. Each run has
// stdout on /dev/null, an empty environment and no controlling terminal.
//
// Prints a line per program: its path, the median wall time of its runs in
// microseconds, and the median of a few runs' peak resident memory in KiB.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "nested_if_measure: %s\n", what.c_str());
    std::exit(EXIT_FAILURE);
}

void check_exit(int status, const char *program)
{
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(std::string(program) + " did not exit with status 0");
    }
}

// One run, from just before the program is started until it has been reaped.
double run_once_us(const char *program, int null_fd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, null_fd, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::array<char *, 2> argv{const_cast<char *>(program), nullptr};
    std::array<char *, 1> envp{nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, &attributes, argv.data(), envp.data()) != 0) {
        fail(std::string("cannot start ") + program);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();

    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    check_exit(status, program);
    return std::chrono::duration<double, std::micro>(end - start).count();
}

long vm_hwm_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    fail("no VmHWM in /proc/" + std::to_string(pid) + "/status");
}

// The resident memory a run reaches, read as it exits. The kernel's count for
// a reaped child (ru_maxrss) would include the memory of the process it was
// started from, here several times that of the programs measured.
long peak_kib(const char *program, int null_fd)
{
    const pid_t pid = fork();
    if (pid < 0) {
        fail("cannot fork");
    }
    if (pid == 0) {
        std::array<char *, 2> argv{const_cast<char *>(program), nullptr};
        std::array<char *, 1> envp{nullptr};
        if (setsid() < 0 || dup2(null_fd, STDOUT_FILENO) < 0 ||
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) < 0) {
            _exit(127);
        }
        execve(program, argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    // Stopped once at its exec, then once more as it exits, its memory still there.
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        check_exit(status, program);
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    long kib = -1;
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        int signal = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            kib = vm_hwm_kib(pid);
        } else {
            signal = WSTOPSIG(status);
        }
        ptrace(PTRACE_CONT, pid, nullptr, signal);
    }
    check_exit(status, program);
    if (kib < 0) {
        fail(std::string("did not see ") + program + " exit");
    }
    return kib;
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: nested_if_measure ROUNDS PROGRAM...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const std::vector<const char *> programs(argv + 2, argv + argc);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) {
        fail("cannot open /dev/null");
    }

    // The first runs pay for caches the later ones find warm.
    const int warm_up = std::max(5, rounds / 10);
    std::vector<std::vector<double>> times(programs.size());
    for (int round = -warm_up; round < rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const double us = run_once_us(programs[i], null_fd);
            if (round >= 0) {
                times[i].push_back(us);
            }
        }
    }

    // Around each page a program touches, the kernel maps in the neighbours
    // it has cached, so the peak moves a little with what the cache holds.
    const int peak_runs = 5;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> peaks;
        peaks.reserve(peak_runs);
        for (int run = 0; run < peak_runs; ++run) {
            peaks.push_back(static_cast<double>(peak_kib(programs[i], null_fd)));
        }
        std::printf("%s\t%.1f\t%.0f\n", programs[i], median(times[i]), median(peaks));
    }
    return 0;
}
