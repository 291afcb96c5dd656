// The README's examples are what the program does: each block marked
// <!-- output --> is what the lesson writes, with a = 100 and b = 200; each
// marked <!-- output a=99 b=200 --> is what it writes with those values in
// main.cpp; and the line its debugger example stops at is the outer test,
// however main.cpp spells it.
// Each is checked on the copy of main.cpp run with those values, so that the
// README stays right while a learner tries other values in main.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "breakpoints.h"
#include "harness/process.h"
#include "lesson_report.h"
#include "program.h"
#include "variants.h"

namespace nested_if_test {
namespace {

struct Example {
    std::string marker;     // as the README has it
    std::size_t line = 0;   // where, counted from 1
    long long a = lesson_a; // the values it is for
    long long b = lesson_b;
    std::vector<std::string> lines; // the block after the marker
};

// "<!-- output -->", or "<!-- output a=99 b=200 -->" with the values.
std::optional<Example> parse_marker(const std::string &line)
{
    const std::string start = "<!-- output";
    const std::string end = " -->";
    if (line.rfind(start, 0) != 0 || line.size() < start.size() + end.size() ||
        line.compare(line.size() - end.size(), end.size(), end) != 0) {
        return std::nullopt;
    }
    Example example;
    example.marker = line;
    const std::string values = line.substr(start.size(), line.size() - start.size() - end.size());
    if (values.empty()) {
        return example;
    }
    std::istringstream in(values);
    std::string a;
    std::string b;
    std::string rest;
    if (!(in >> a >> b) || (in >> rest) || a.rfind("a=", 0) != 0 || b.rfind("b=", 0) != 0) {
        ADD_FAILURE() << "README.md: a marker that is not <!-- output a=N b=M -->: " << line;
        return std::nullopt;
    }
    example.a = std::stoll(a.substr(2));
    example.b = std::stoll(b.substr(2));
    return example;
}

std::vector<Example> output_examples()
{
    const std::vector<std::string> readme = lines_of(read_file(NESTED_IF_README));
    std::vector<Example> examples;
    for (std::size_t i = 0; i < readme.size(); ++i) {
        std::optional<Example> example = parse_marker(readme[i]);
        if (!example) {
            continue;
        }
        std::size_t line = i + 1;
        if (line >= readme.size() || readme[line].rfind("```", 0) != 0) {
            ADD_FAILURE() << "README.md: no ``` block after " << readme[i];
            continue;
        }
        for (++line; line < readme.size() && readme[line].rfind("```", 0) != 0; ++line) {
            example->lines.push_back(readme[line]);
        }
        example->line = i + 1;
        examples.push_back(*example);
    }
    return examples;
}

// The line of main.cpp that writes <line>: the one that holds its text, or
// failing that its label; 0 when none does.
std::size_t line_writing(const std::string &line)
{
    const std::vector<std::string> source = lines_of(read_file(NESTED_IF_MAIN_CPP));
    // Built by appending: GCC 12 takes "..." + std::string for an overlapping
    // copy in C++20 (-Wrestrict).
    std::string whole = "\"";
    whole += line;
    whole += '"';
    std::string label = "\"";
    label += line.substr(0, line.find(": ") + 2);
    for (const std::string &text : {whole, label}) {
        for (std::size_t at = 0; at < source.size(); ++at) {
            if (source[at].find(text) != std::string::npos) {
                return at + 1;
            }
        }
    }
    return 0;
}

// Where the README's block and what the program writes part, in a line.
std::string where_they_differ(const Example &example, const std::vector<std::string> &written)
{
    const std::string values =
        "a = " + std::to_string(example.a) + " and b = " + std::to_string(example.b);
    std::size_t i = 0;
    while (i < written.size() && i < example.lines.size() && written[i] == example.lines[i]) {
        ++i;
    }
    if (i == written.size() && i == example.lines.size()) {
        return "shows the program's lines, but with " + values +
               " it does not end each with the platform's line end";
    }
    const std::string shown = i < example.lines.size() ? "\"" + example.lines[i] + "\"" : "no line";
    std::string said = "shows " + shown + " as line " + std::to_string(i + 1) + ", and with " +
                       values + " the program writes ";
    if (i == written.size()) {
        return said + "no line " + std::to_string(i + 1);
    }
    said += "\"" + written[i] + "\"";
    const std::size_t source_line = line_writing(written[i]);
    if (source_line != 0) {
        said += " (main.cpp:" + std::to_string(source_line) + ")";
    }
    return said;
}

TEST(Readme, ShowsWhatTheProgramWrites)
{
    if (never_ends()) {
        GTEST_SKIP() << never_ends_skip;
    }
    const std::vector<Example> examples = output_examples();
    ASSERT_THAT(examples, testing::Not(testing::IsEmpty())) << "README.md shows no output";
    for (const Example &example : examples) {
        const Variant values{"readme", example.a, example.b};
        const Result r = run_copy(values);
        if (unmade(r)) {
            GTEST_SKIP() << why_unmade(r, values);
        }
        const std::vector<std::string> written = lines_of(r.out);
        if (written != example.lines || r.out != joined(written)) {
            ADD_FAILURE() << "README.md:" << example.line << ", " << example.marker << ", "
                          << where_they_differ(example, written);
        }
    }
}

// The breakpoint stops at the outer test. So it still does after a comment or
// a blank line is added above it, as a debugger moves such a breakpoint on,
// and whether the test is spelled `if (a == 100)` or `if(100==a)`.
TEST(Readme, DebuggerStopsAtTheOuterTest)
{
    const std::vector<std::string> untrue =
        breakpoints_untrue(read_file(NESTED_IF_README), lines_of(read_file(NESTED_IF_MAIN_CPP)));
    for (const std::string &sentence : untrue) {
        ADD_FAILURE() << sentence;
    }
}

#ifndef _WIN32
// The README names the title that the program sets, not another. On POSIX
// alone, where a run in a pty shows the title; the README is the same on
// Windows.
TEST(Readme, NamesTheTitleTheProgramSets)
{
    if (never_ends()) {
        GTEST_SKIP() << never_ends_skip;
    }
    const std::string readme = read_file(NESTED_IF_README);
    const auto title = title_named(readme);
    ASSERT_TRUE(title) << "README.md names no title (\"title to `...`\")";
    const auto &[named, at] = *title;
    if (!program_title()) {
        ADD_FAILURE() << "README.md:" << line_at(readme, at) << " says the program sets the title `"
                      << named << "`, and it sets no title (main.cpp calls no SetConsoleTitleA).";
    } else if (named != *program_title()) {
        ADD_FAILURE() << "README.md:" << line_at(readme, at) << " says the program sets the title `"
                      << named << "`, and it sets `" << *program_title()
                      << "` (main.cpp's SetConsoleTitleA).";
    }
}
#endif

} // namespace
} // namespace nested_if_test
