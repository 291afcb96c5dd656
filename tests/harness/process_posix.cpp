// The process layer on POSIX: fork, exec and poll, with POSIX calls only.
#include "process.h"
#include "watchdog.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ; // POSIX declares it, but no header has to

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

// Neither end may leak into the child beyond the descriptor it is given.
void close_on_exec(int fd)
{
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        fail("fcntl");
    }
}

void own(const std::array<int, 2> &fds, Fd &read_end, Fd &write_end)
{
    read_end.fd = fds[0];
    write_end.fd = fds[1];
    close_on_exec(fds[0]);
    close_on_exec(fds[1]);
}

void make_pipe(Fd &read_end, Fd &write_end)
{
    std::array<int, 2> fds{};
    if (::pipe(fds.data()) != 0) {
        fail("pipe");
    }
    own(fds, read_end, write_end);
}

// Records: each write arrives as one. Linux has SOCK_SEQPACKET for Unix
// sockets; not every POSIX system does, and configure says which.
void make_record_pair(Fd &read_end, Fd &write_end)
{
    std::array<int, 2> fds{};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds.data()) != 0) {
        fail("socketpair");
    }
    own(fds, read_end, write_end);
}

// A pty in raw mode, so that its master shows the bytes as written. The
// parent keeps the slave open too: were it closed for a moment, the master
// would report a hang-up and lose what follows.
void make_terminal(Fd &master, Fd &slave, std::string &slave_name)
{
    master.fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master.fd < 0 || ::grantpt(master.fd) != 0 || ::unlockpt(master.fd) != 0) {
        fail("posix_openpt");
    }
    close_on_exec(master.fd);
    const char *name = ::ptsname(master.fd);
    if (name == nullptr) {
        fail("ptsname");
    }
    slave_name = name;
    slave.fd = ::open(name, O_RDWR | O_NOCTTY);
    if (slave.fd < 0) {
        fail("open pty");
    }
    close_on_exec(slave.fd);
    set_raw(slave.fd);
    if (::fcntl(master.fd, F_SETFL, O_NONBLOCK) != 0) {
        fail("fcntl");
    }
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
[[noreturn]] void exec_child(const Launch &launch, int in_fd, int out_fd, int err_fd,
                             const char *terminal, char *const *argv, char *const *envp)
{
    if (::setsid() < 0) {
        ::_exit(126);
    }
    // The first terminal a session leader opens becomes its controlling one.
    if (terminal != nullptr) {
        const int tty = ::open(terminal, O_RDWR);
        if (tty < 0) {
            ::_exit(126);
        }
        ::close(tty);
    }
    if (launch.in_closed) {
        ::close(STDIN_FILENO);
    } else if (::dup2(in_fd, STDIN_FILENO) < 0) {
        ::_exit(126);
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
void collect(const Launch &launch, int out_fd, int err_fd, Result &result)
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
            if (launch.out == Output::records) {
                result.records.push_back(chunk);
            }
            if (launch.on_output) {
                launch.on_output(chunk);
            }
        }
    }
}

// A signal by the name a program's source gives it, and the C library's
// words for it: "SIGABRT (Aborted)".
std::string signal_named(int number)
{
    struct Name {
        int number;
        const char *name;
    };
    static const Name names[] = {
        {SIGABRT, "SIGABRT"}, {SIGALRM, "SIGALRM"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
        {SIGHUP, "SIGHUP"},   {SIGILL, "SIGILL"},   {SIGINT, "SIGINT"},   {SIGKILL, "SIGKILL"},
        {SIGPIPE, "SIGPIPE"}, {SIGQUIT, "SIGQUIT"}, {SIGSEGV, "SIGSEGV"}, {SIGSYS, "SIGSYS"},
        {SIGTERM, "SIGTERM"}, {SIGTRAP, "SIGTRAP"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
        {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
    };
    std::string name = std::to_string(number);
    for (const Name &n : names) {
        if (n.number == number) {
            name = n.name;
        }
    }
    return name + " (" + ::strsignal(number) + ")";
}

void set_ending(int wait_status, Result &result)
{
    if (WIFEXITED(wait_status)) {
        result.exit_status = WEXITSTATUS(wait_status);
        result.ending = "exit status " + std::to_string(WEXITSTATUS(wait_status));
    } else if (WIFSIGNALED(wait_status)) {
        result.ending = "signal " + signal_named(WTERMSIG(wait_status));
    } else {
        result.ending = "wait status " + std::to_string(wait_status);
    }
}

} // namespace

void set_raw(int tty)
{
    termios modes{};
    if (::tcgetattr(tty, &modes) != 0) {
        fail("tcgetattr");
    }
    modes.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    if (::tcsetattr(tty, TCSANOW, &modes) != 0) {
        fail("tcsetattr");
    }
}

std::string drain(int fd)
{
    std::string bytes;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return bytes;
}

std::vector<std::string> environment()
{
    std::vector<std::string> entries;
    for (char **e = environ; *e != nullptr; ++e) {
        entries.emplace_back(*e);
    }
    return entries;
}

void set_environment(const std::string &name, const std::string &value)
{
    if (::setenv(name.c_str(), value.c_str(), 1) != 0) {
        fail("setenv");
    }
}

void unset_environment(const std::string &name)
{
    if (::unsetenv(name.c_str()) != 0) {
        fail("unsetenv");
    }
}

Result run(const Launch &launch)
{
    // Runs made at once, from threads, make their descriptors and fork one
    // at a time: a fork between another run's pipe() and its FD_CLOEXEC
    // would hand that pipe to the wrong program, and its reader would wait
    // for that program's end too.
    static std::mutex forking;
    std::unique_lock<std::mutex> one_at_a_time(forking);
    Fd out_read;
    Fd out_write;
    switch (launch.out) {
    case Output::pipe:
    case Output::broken_pipe:
        make_pipe(out_read, out_write);
        break;
    case Output::records:
        make_record_pair(out_read, out_write);
        break;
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
    Fd in;
    // The parent's own read end of an in_text pipe, to read what is left.
    Fd in_kept;
    if (launch.in_text) {
        Fd in_write;
        make_pipe(in, in_write);
        // Small enough for the pipe's buffer: the write never waits.
        if (::write(in_write.fd, launch.in_text->data(), launch.in_text->size()) !=
            static_cast<ssize_t>(launch.in_text->size())) {
            fail("write to the input pipe");
        }
        in_kept.fd = ::dup(in.fd);
        if (in_kept.fd < 0) {
            fail("dup");
        }
        close_on_exec(in_kept.fd);
    } else if (!launch.in_closed) {
        in.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (in.fd < 0) {
            fail("open /dev/null");
        }
    }
    Fd master;
    Fd slave;
    std::string slave_name;
    if (launch.terminal) {
        make_terminal(master, slave, slave_name);
    }

    const std::vector<char *> argv = c_strings(launch.argv);
    const std::vector<std::string> env_copy = launch.env ? *launch.env : environment();
    const std::vector<char *> envp = c_strings(env_copy);

    const pid_t pid = ::fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        exec_child(launch, in.fd, out_write.fd, err_write.fd,
                   launch.terminal ? slave_name.c_str() : nullptr, argv.data(), envp.data());
    }
    one_at_a_time.unlock();
    out_write.reset();
    err_write.reset();
    in.reset();

    Result result;
    // The child leads a session of its own, and so a process group: stopped
    // with whatever it started.
    Watchdog watchdog(launch.limit, [pid] { ::kill(-pid, SIGKILL); });
    collect(launch, out_read.fd, err_read.fd, result);
    int wait_status = 0;
    while (::waitpid(pid, &wait_status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    set_ending(wait_status, result);
    if (watchdog.done()) {
        result.exit_status.reset();
        result.ending = stopped_ending(launch.limit);
    }
    if (launch.terminal) {
        result.terminal = drain(master.fd);
    }
    if (in_kept.fd >= 0) {
        result.in_left = drain(in_kept.fd);
    }
    if (launch.out == Output::file) {
        result.out = read_file(launch.out_file);
    }
    return result;
}

} // namespace nested_if_test
