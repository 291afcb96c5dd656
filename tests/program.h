// The program under test and what it writes, as a user reads it.
#ifndef NESTED_IF_TESTS_PROGRAM_H
#define NESTED_IF_TESTS_PROGRAM_H

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace nested_if_test {

// The built program, by its path.
inline const std::string program = NESTED_IF_PROGRAM;

// How a line ends on the program's standard output and standard error: in
// text mode on Windows, a newline is written as CR LF.
#ifdef _WIN32
inline const std::string line_end = "\r\n";
#else
inline const std::string line_end = "\n";
#endif

#ifndef _WIN32
// The title that the program sets, as a plain run of it in a terminal shows:
// the text of the sequence it writes there, run with a pty as its terminal;
// none where it writes none. Made once. On Windows the console tests read
// the console's title.
const std::optional<std::string> &program_title();
#endif

inline const std::string confirmation_line = "Value of a is 100 and b is 200";

inline std::string value_label(char name)
{
    return std::string("Exact value of ") + name + " is : ";
}

inline std::string value_line(char name, long long value)
{
    return value_label(name) + std::to_string(value);
}

// What a program built with these values writes, line by line.
inline std::vector<std::string> lines_for(long long a, long long b)
{
    std::vector<std::string> lines;
    if (a == 100 && b == 200) {
        lines.push_back(confirmation_line);
    }
    lines.push_back(value_line('a', a));
    lines.push_back(value_line('b', b));
    return lines;
}

// One plain run of the program: what it writes, how it ends, what it writes
// on stderr and how long it took, with whatever main.cpp holds. The other
// runs are held to it. The gate, Program.RunsToItsEnd, makes it and keeps it
// beside the program; each later test process of the same build of the
// program reads it back rather than wait out another run of a slow program.
struct PlainRun {
    std::string out;
    std::vector<std::string> lines;
    std::optional<int> exit_status; // none where it did not exit by itself
    std::string ending;             // how it ended, in words
    std::string err;
    std::chrono::milliseconds took{0};
};
const PlainRun &plain_run();

// Runs the program plainly now, keeps what it showed for the later tests and
// returns it: the gate's, once a test run.
const PlainRun &plain_run_afresh();

// How long a later run of the program may take before a test stops it: a few
// times its plain run, and never less than run_limit.
std::chrono::milliseconds program_limit();

// Whether the plain run had to be stopped at its limit. The tests that run
// the program again, or its copies, after the gate has failed then skip,
// saying so, rather than wait out their limit too.
bool never_ends();
inline const std::string never_ends_skip =
    "the program was still running when the tests stopped it (Program.RunsToItsEnd), so "
    "its copies are not run either";

// How many bytes of <given> the program takes from its standard input, a
// pipe that holds them: none, as the lesson's program reads no input.
std::size_t input_taken(const std::string &given);

// The lines of the plain run.
const std::vector<std::string> &program_lines();

// The value that the first of the lines written for <name> shows, when one
// does: what main.cpp holds, as the program says.
std::optional<long long> value_shown(const std::vector<std::string> &lines, char name);

// The lesson: the values the program is there to show, and what it writes with them.
inline constexpr long long lesson_a = 100;
inline constexpr long long lesson_b = 200;
inline const std::vector<std::string> lesson_lines = lines_for(lesson_a, lesson_b);

inline std::string joined(const std::vector<std::string> &lines, const std::string &end = line_end)
{
    std::string text;
    for (const std::string &line : lines) {
        text += line + end;
    }
    return text;
}

// The text cut after each newline: its lines as written, each with its line
// end, and what follows the last newline, if anything does.
inline std::vector<std::string> pieces_of(const std::string &text)
{
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

inline const std::string diagnostic_prefix = "nested_if: cannot write to standard output: ";

} // namespace nested_if_test

#endif
