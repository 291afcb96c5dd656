// What one run of the program costs, start to exit, with its output going to
// /dev/null or to a pipe that a reader drains.
#include <array>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

const char *const program = NESTED_IF_PROGRAM;

// Starts the program with stdout on fd; returns its pid, or -1.
pid_t start(int fd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    std::array<char *, 2> argv{const_cast<char *>(program), nullptr};
    std::array<char *, 1> envp{nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool finished_well(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_RunToDevNull(benchmark::State &state)
{
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state) {
        if (!finished_well(start(null))) {
            state.SkipWithError("the program did not run to a clean exit");
            break;
        }
    }
    close(null);
}
BENCHMARK(BM_RunToDevNull)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RunToPipe(benchmark::State &state)
{
    std::array<char, 256> buffer{};
    for (auto _ : state) {
        std::array<int, 2> fds{};
        if (pipe2(fds.data(), O_CLOEXEC) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t pid = start(fds[1]);
        close(fds[1]);
        std::size_t bytes = 0;
        for (ssize_t n = 0; (n = read(fds[0], buffer.data(), buffer.size())) > 0;) {
            bytes += static_cast<std::size_t>(n);
        }
        close(fds[0]);
        if (!finished_well(pid) || bytes != 83) {
            state.SkipWithError("the program did not write its 83 bytes and exit cleanly");
            break;
        }
    }
}
BENCHMARK(BM_RunToPipe)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
