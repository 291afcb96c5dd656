// The program's whole I/O, as strace sees it: the one attempt to reach the
// terminal for its title, then one write per line. A statically linked program
// opens no shared library, and the program reads no file, locale or input.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.h"

namespace nested_if_test {
namespace {

const std::string program = NESTED_IF_PROGRAM;
const std::string strace = NESTED_IF_STRACE;

// Every call that opens, reads or writes a file, a pipe or a socket.
const char *const io_calls = "trace=open,openat,openat2,creat,read,readv,pread64,preadv,preadv2,"
                             "write,writev,pwrite64,pwritev,pwritev2,sendfile,splice,"
                             "sendto,sendmsg,recvfrom,recvmsg,connect";

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct EnvCase {
    const char *name;
    std::vector<std::string> env;
};

void PrintTo(const EnvCase &c, std::ostream *os)
{
    *os << c.name;
}

class SystemCalls : public testing::TestWithParam<EnvCase> {};

// With no controlling terminal the open fails at once, and nothing else is
// tried: no other file is opened and nothing is read.
TEST_P(SystemCalls, AreOneOpenOfTheTerminalAndOneWritePerLine)
{
    NESTED_IF_SKIP_UNLESS(!strace.empty(), NESTED_IF_NOT_FOUND("strace"));
    TempDir dir;
    const std::string log = dir.file("strace.log");
    Launch launch({strace, "-qq", "-e", "signal=none", "-e", io_calls, "-o", log, program});
    launch.env = GetParam().env;
    const Result r = run(launch);
    ASSERT_EQ(r.exit_code(), 0) << r.how_it_ended() << "\n" << r.err;
    EXPECT_EQ(
        lines_of(read_file(log)),
        (std::vector<std::string>{
            R"(openat(AT_FDCWD, "/dev/tty", O_WRONLY|O_NOCTTY|O_NONBLOCK|O_CLOEXEC) = -1 ENXIO )"
            R"((No such device or address))",
            R"(write(1, "Value of a is 100 and b is 200\n", 31) = 31)",
            R"(write(1, "Exact value of a is : 100\n", 26) = 26)",
            R"(write(1, "Exact value of b is : 200\n", 26) = 26)",
        }));
}

INSTANTIATE_TEST_SUITE_P(Environments, SystemCalls,
                         testing::Values(EnvCase{"empty", {}}, EnvCase{"path_only", {path_entry()}},
                                         // A program that honoured these would load locale files.
                                         EnvCase{"locale_and_terminal",
                                                 {path_entry(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                                  "TERM=xterm-256color"}}),
                         [](const testing::TestParamInfo<EnvCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace nested_if_test
