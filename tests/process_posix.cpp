// The process layer on POSIX: fork, exec and poll.
#include "process.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nested_if_test {

namespace {

[[noreturn]] void fail(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

struct Fd {
    int fd = -1;
    Fd() = default;
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = -1;
    }
};

void make_pipe(Fd &read_end, Fd &write_end)
{
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    read_end.fd = fds[0];
    write_end.fd = fds[1];
}

std::vector<char *> c_strings(const std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string &s : strings) {
        pointers.push_back(const_cast<char *>(s.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Only async-signal-safe calls from here on: the child of fork.
[[noreturn]] void exec_child(const Launch &launch, int out_fd, int err_fd, char *const *argv,
                             char *const *envp)
{
    if (launch.new_session && ::setsid() < 0) {
        ::_exit(126);
    }
    if (launch.in_closed) {
        ::close(STDIN_FILENO);
    }
    if (launch.out == Output::closed) {
        ::close(STDOUT_FILENO);
    } else if (::dup2(out_fd, STDOUT_FILENO) < 0) {
        ::_exit(126);
    }
    if (launch.out == Output::broken_pipe) {
        ::signal(SIGPIPE, SIG_IGN); // stays ignored across exec
    }
    if (launch.err_closed) {
        ::close(STDERR_FILENO);
    } else if (::dup2(err_fd, STDERR_FILENO) < 0) {
        ::_exit(126);
    }
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// Reads stdout and stderr together, so that neither can fill up and stall.
void collect(int out_fd, bool out_records, int err_fd, Result &result)
{
    std::array<pollfd, 2> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
    std::array<char, 65536> buffer{};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("poll");
        }
        for (pollfd &p : fds) {
            if (p.fd < 0 || p.revents == 0) {
                continue;
            }
            const ssize_t n = ::read(p.fd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                p.fd = -1;
                continue;
            }
            const std::string chunk(buffer.data(), static_cast<std::size_t>(n));
            if (&p == &fds[1]) {
                result.err += chunk;
                continue;
            }
            result.out += chunk;
            if (out_records) {
                result.records.push_back(chunk);
            }
        }
    }
}

void set_ending(int wait_status, Result &result)
{
    if (WIFEXITED(wait_status)) {
        result.exit_status = WEXITSTATUS(wait_status);
        result.ending = "exit status " + std::to_string(WEXITSTATUS(wait_status));
    } else if (WIFSIGNALED(wait_status)) {
        result.ending = std::string("signal ") + ::strsignal(WTERMSIG(wait_status));
    } else {
        result.ending = "wait status " + std::to_string(wait_status);
    }
}

} // namespace

Result run(const Launch &launch)
{
    Fd out_read;
    Fd out_write;
    switch (launch.out) {
    case Output::pipe:
    case Output::broken_pipe:
        make_pipe(out_read, out_write);
        break;
    case Output::records: {
        std::array<int, 2> fds{};
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds.data()) != 0) {
            fail("socketpair");
        }
        out_read.fd = fds[0];
        out_write.fd = fds[1];
        break;
    }
    case Output::file:
        out_write.fd =
            ::open(launch.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        break;
    case Output::full_device:
        out_write.fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
    case Output::closed:
        break;
    }
    if (launch.out != Output::closed && out_write.fd < 0) {
        fail("open stdout");
    }
    if (launch.out == Output::broken_pipe) {
        out_read.reset();
    }
    Fd err_read;
    Fd err_write;
    make_pipe(err_read, err_write);

    const std::vector<char *> argv = c_strings(launch.argv);
    std::vector<std::string> env_copy;
    if (launch.env) {
        env_copy = *launch.env;
    } else {
        for (char **e = environ; *e != nullptr; ++e) {
            env_copy.emplace_back(*e);
        }
    }
    const std::vector<char *> envp = c_strings(env_copy);

    const pid_t pid = ::fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        exec_child(launch, out_write.fd, err_write.fd, argv.data(), envp.data());
    }
    out_write.reset();
    err_write.reset();

    Result result;
    collect(out_read.fd, launch.out == Output::records, err_read.fd, result);
    int wait_status = 0;
    while (::waitpid(pid, &wait_status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    set_ending(wait_status, result);
    if (launch.out == Output::file) {
        result.out = read_file(launch.out_file);
    }
    return result;
}

} // namespace nested_if_test
