// The program's whole I/O, as strace sees it: the one attempt to reach the
// terminal for its title, then one write per line. A statically linked program
// opens no shared library, and the program reads no file or locale (its input
// is Input.IsNeverRead's to tell).
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/process.h"
#include "program.h"

namespace nested_if_test {
namespace {

const std::string strace = NESTED_IF_STRACE;

// Every call that opens, reads or writes a file, a pipe or a socket.
const char *const io_calls = "trace=open,openat,openat2,creat,read,readv,pread64,preadv,preadv2,"
                             "write,writev,pwrite64,pwritev,pwritev2,sendfile,splice,"
                             "sendto,sendmsg,recvfrom,recvmsg,connect";

// The trace with the terminal's descriptor, whatever its number, as "tty",
// and strace's padding before "=" as one blank.
std::vector<std::string> normalized(std::vector<std::string> lines)
{
    std::string tty;
    for (std::string &line : lines) {
        const std::size_t padding = line.find("  ");
        if (padding != std::string::npos) {
            line.erase(padding, line.find_first_not_of(' ', padding) - padding - 1);
        }
        if (line.rfind(R"(openat(AT_FDCWD, "/dev/tty")", 0) == 0) {
            const std::size_t result = line.rfind("= ") + 2;
            if (line.compare(result, 1, "-") != 0) {
                tty = line.substr(result);
                line.replace(result, std::string::npos, "tty");
            }
        } else if (!tty.empty() && line.rfind("write(" + tty + ",", 0) == 0) {
            line.replace(6, tty.size(), "tty");
        }
    }
    return lines;
}

const std::string open_terminal =
    R"(openat(AT_FDCWD, "/dev/tty", O_WRONLY|O_NOCTTY|O_NONBLOCK|O_CLOEXEC) = )";

struct TraceCase {
    const char *name;
    std::vector<std::string> env;
    bool terminal;
    std::vector<std::string> title_calls; // before the three lines, where it sets a title
    bool title_written;                   // then its title, in one write
};

void PrintTo(const TraceCase &c, std::ostream *os)
{
    *os << c.name;
}

class SystemCalls : public testing::TestWithParam<TraceCase> {};

// The title's sequence, ESC ] 0 ; title BEL, in one write, as strace shows it.
std::string title_write()
{
    const std::string size = std::to_string(program_title()->size() + 5);
    return R"(write(tty, "\33]0;)" + *program_title() + R"(\7", )" + size + ") = " + size;
}

TEST_P(SystemCalls, AreTheTitlesThenOneWritePerLine)
{
    NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_STRACE);
    const TraceCase &c = GetParam();
    TempDir dir;
    const std::string log = dir.file("strace.log");
    // Strings in full: strace cuts them at 32 bytes unless told otherwise.
    Launch launch(
        {strace, "-qq", "-s", "4096", "-e", "signal=none", "-e", io_calls, "-o", log, program});
    launch.env = c.env;
    launch.terminal = c.terminal;
    launch.limit = program_limit();
    const Result r = run(launch);
    if (r.exit_status != plain_run().exit_status) {
        ADD_FAILURE() << "Under strace, the program ends with " << r.ending
                      << ";\nstarted plainly, it ends with " << plain_run().ending << ".";
        return;
    }
    std::vector<std::string> expected;
    if (program_title()) {
        expected = c.title_calls;
        if (c.title_written) {
            expected.push_back(title_write());
        }
    }
    for (const std::string &piece : pieces_of(plain_run().out)) {
        const bool ended = piece.back() == '\n';
        const std::string text = ended ? piece.substr(0, piece.size() - 1) + "\\n" : piece;
        expected.push_back("write(1, \"" + text + "\", " + std::to_string(piece.size()) +
                           ") = " + std::to_string(piece.size()));
    }
    // Reads of its input are Input.IsNeverRead's to tell, and writes on
    // stderr the lesson's report's.
    std::vector<std::string> calls;
    for (const std::string &line : normalized(lines_of(read_file(log)))) {
        if (line.rfind("read(0,", 0) != 0 && line.rfind("write(2,", 0) != 0) {
            calls.push_back(line);
        }
    }
    if (calls == expected) {
        return;
    }
    const auto writes_to_stdout = [](const std::vector<std::string> &of) {
        return std::count_if(of.begin(), of.end(), [](const std::string &call) {
            return call.rfind("write(1,", 0) == 0;
        });
    };
    const auto writes = writes_to_stdout(calls);
    if (writes != writes_to_stdout(expected)) {
        ADD_FAILURE() << "The program does not write each line as it ends: strace shows " << writes
                      << (writes == 1 ? " write" : " writes") << " to stdout\nfor its "
                      << program_lines().size()
                      << " lines (std::endl ends a line and flushes it; \"\\n\" does not flush).";
        return;
    }
    std::size_t at = 0;
    while (at < calls.size() && at < expected.size() && calls[at] == expected[at]) {
        ++at;
    }
    ADD_FAILURE() << "The program makes other calls than the title's and one write for each line: "
                     "strace\nshows, as call "
                  << at + 1 << ":\n  " << (at < calls.size() ? calls[at] : "(no call)")
                  << "\nwhere one that writes each of its lines in one go makes:\n  "
                  << (at < expected.size() ? expected[at] : "(no call)");
}

const std::string term = "TERM=xterm-256color";

INSTANTIATE_TEST_SUITE_P(Cases, SystemCalls,
                         testing::Values(
                             // A terminal that may not know the sequence is not even opened.
                             TraceCase{"term_unset", {}, true, {}, false},
                             TraceCase{"term_dumb", {path_entry(), "TERM=dumb"}, true, {}, false},
                             // With no controlling terminal the open fails at once, and nothing
                             // else is tried.
                             TraceCase{"no_terminal",
                                       {term},
                                       false,
                                       {open_terminal + "-1 ENXIO (No such device or address)"},
                                       false},
                             // A program that honoured these would load locale files.
                             TraceCase{"no_terminal_with_a_locale",
                                       {path_entry(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8", term},
                                       false,
                                       {open_terminal + "-1 ENXIO (No such device or address)"},
                                       false},
                             // The whole sequence in one write, never split.
                             TraceCase{"terminal", {term}, true, {open_terminal + "tty"}, true}),
                         ByName());

} // namespace
} // namespace nested_if_test
