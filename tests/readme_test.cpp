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

// The README's line that the character at <offset> is on, counted from 1.
std::size_t line_at(const std::string &text, std::size_t offset)
{
    const std::string before = text.substr(0, offset);
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

struct Mention {
    std::size_t number;      // the line of main.cpp it names
    std::size_t readme_line; // where the README names it
};

// The line numbers that follow each of the words, wherever they stand.
std::vector<Mention> numbers_after(const std::string &text, const std::vector<std::string> &words)
{
    // "on\nline 15" is "on line 15".
    const std::string flat = unwrapped(text);
    std::vector<Mention> numbers;
    for (const std::string &word : words) {
        for (std::size_t at = flat.find(word); at != std::string::npos;
             at = flat.find(word, at + 1)) {
            const std::size_t digits = at + word.size();
            const std::size_t end = flat.find_first_not_of("0123456789", digits);
            if (end != digits) {
                numbers.push_back(
                    {std::stoul(flat.substr(digits, end - digits)), line_at(text, at)});
            }
        }
    }
    return numbers;
}

// Where a line of main.cpp holds no code: blank, a // comment, or all of it
// within /* */. <in_comment> carries a /* */ comment from line to line.
bool holds_no_code(const std::string &line, bool &in_comment)
{
    bool code = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (in_comment) {
            if (line.compare(at, 2, "*/") == 0) {
                in_comment = false;
                ++at;
            }
        } else if (line.compare(at, 2, "/*") == 0) {
            in_comment = true;
            ++at;
        } else if (line.compare(at, 2, "//") == 0) {
            break;
        } else if (line[at] != ' ' && line[at] != '\t') {
            code = true;
        }
    }
    return !code;
}

// The line a debugger stops at for a breakpoint on line <number>: that line,
// or where it holds no code, the next one that does, as gdb moves it on; 0
// where none does.
std::size_t stop_at(const std::vector<std::string> &source, std::size_t number)
{
    bool in_comment = false;
    for (std::size_t at = 0; at < source.size(); ++at) {
        const bool none = holds_no_code(source[at], in_comment);
        if (at + 1 >= number && !none) {
            return at + 1;
        }
    }
    return 0;
}

std::string code_on(const std::vector<std::string> &source, std::size_t line)
{
    if (line == 0) {
        return "";
    }
    const std::string &text = source[line - 1];
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

// Where the condition of the `if` that <code> starts with opens; npos where
// <code> starts with none.
std::size_t condition_at(const std::string &code)
{
    if (code.rfind("if", 0) != 0) {
        return std::string::npos;
    }
    const std::size_t open = code.find_first_not_of(" \t", 2);
    return open != std::string::npos && code[open] == '(' ? open : std::string::npos;
}

// Whether <code> is a test on a: `if`, then a condition in which a stands as
// a name of its own, however it is spaced or ordered (`if(a==100)`,
// `if (100 == a)`).
bool tests_a(const std::string &code)
{
    const std::size_t open = condition_at(code);
    if (open == std::string::npos) {
        return false;
    }
    const auto name_char = [](char c) {
        return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
               (c >= 'A' && c <= 'Z');
    };
    int depth = 0;
    char quote = 0;
    for (std::size_t at = open; at < code.size(); ++at) {
        const char c = code[at];
        if (quote != 0) {
            if (c == '\\') {
                ++at;
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return false;
        } else if (c == 'a' && !name_char(code[at - 1]) &&
                   (at + 1 == code.size() || !name_char(code[at + 1]))) {
            return true;
        }
    }
    return false;
}

// What the README says untruly of its breakpoints in main.cpp,
// "break main.cpp:N" and a breakpoint "on line N": each is to stop where the
// lesson starts, at the outer test: main.cpp's first line that starts with
// an `if`, or a test on a, which the README says the outer test is. A
// sentence for each line of main.cpp it names, whatever number of times it
// does.
std::vector<std::string> breakpoints_untrue(const std::string &readme,
                                            std::vector<std::string> source)
{
    if (!source.empty() && source[0].rfind("\xEF\xBB\xBF", 0) == 0) {
        source[0].erase(0, 3);
    }
    const std::vector<Mention> mentions = numbers_after(readme, {"break main.cpp:", "on line "});
    if (mentions.empty()) {
        return {"README.md names no breakpoint (\"break main.cpp:N\" or \"on line N\")."};
    }
    std::size_t first_if = 0;
    while (first_if < source.size() &&
           condition_at(code_on(source, first_if + 1)) == std::string::npos) {
        ++first_if;
    }
    ++first_if;
    std::vector<std::string> untrue;
    std::vector<std::size_t> told;
    for (const Mention &m : mentions) {
        if (std::find(told.begin(), told.end(), m.number) != told.end()) {
            continue;
        }
        const std::size_t stop =
            m.number >= 1 && m.number <= source.size() ? stop_at(source, m.number) : 0;
        const std::string code = code_on(source, stop);
        if ((stop != 0 && stop == first_if) || tests_a(code)) {
            continue;
        }
        told.push_back(m.number);
        std::string where = "README.md:" + std::to_string(m.readme_line);
        for (const Mention &other : mentions) {
            if (other.number == m.number && other.readme_line != m.readme_line) {
                where += ", " + std::to_string(other.readme_line);
            }
        }
        untrue.push_back(where + ": a breakpoint on line " + std::to_string(m.number) +
                         " of main.cpp, to stop at the outer test, on a; " +
                         (stop == 0 ? "main.cpp has no code from that line on"
                                    : "main.cpp:" + std::to_string(stop) + " is now: " + code));
    }
    return untrue;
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

struct BreakpointCase {
    const char *name;
    std::vector<std::string> readme;
    std::vector<std::string> source; // main.cpp from its line 1
    std::vector<std::string> untrue; // what breakpoints_untrue says
};

// The check of the README's breakpoints, fed spellings of the outer test,
// lines without code where the breakpoint is, and line numbers one off.
TEST(ReadmeCheck, JudgesTheBreakpointByWhatItStopsAt)
{
    const std::string names = "README.md:1: a breakpoint on line ";
    const std::vector<BreakpointCase> cases = {
        {"as_written", {"break main.cpp:2"}, {"int a = 100;", "    if (a == 100) {"}, {}},
        {"no_blank", {"break main.cpp:2"}, {"int a = 100;", "    if(a==100){"}, {}},
        {"spaced_inside", {"break main.cpp:2"}, {"int a = 100;", "if ( a==100 )"}, {}},
        {"value_first", {"break main.cpp:2"}, {"int a = 100;", "  if (100 == a) {"}, {}},
        {"a_comment_above",
         {"break main.cpp:2"},
         {"int a;", "    // the outer test", "if (a)"},
         {}},
        {"a_blank_above", {"on line 2"}, {"int a;", "", "\t", "    if (a == 100) {"}, {}},
        {"a_block_comment_above",
         {"break main.cpp:2"},
         {"int a; /* one", "   two */", "// three", "if (a == 100) {"},
         {}},
        {"code_after_a_block_comment",
         {"break main.cpp:2"},
         {"int a;", "/* one */ int b = 200;", "if (a == 100) {"},
         {names + "2 of main.cpp, to stop at the outer test, on a; main.cpp:2 is now: "
                  "/* one */ int b = 200;"}},
        {"one_line_early",
         {"break main.cpp:1"},
         {"int a = 100;", "if (a == 100) {"},
         {names + "1 of main.cpp, to stop at the outer test, on a; main.cpp:1 is now: "
                  "int a = 100;"}},
        {"one_line_late",
         {"break main.cpp:3"},
         {"int a = 100;", "if (a == 100) {", "    if (b == 200) {"},
         {names + "3 of main.cpp, to stop at the outer test, on a; main.cpp:3 is now: "
                  "if (b == 200) {"}},
        {"a_name_holding_a",
         {"break main.cpp:2"},
         {"if (x == 100) {", "if (aa == 100 && 'a' && \"a\") {"},
         {names + "2 of main.cpp, to stop at the outer test, on a; main.cpp:2 is now: "
                  "if (aa == 100 && 'a' && \"a\") {"}},
        {"a_after_the_condition",
         {"break main.cpp:2"},
         {"if (x == 100) {", "if (b == 200) { a = 1; }"},
         {names + "2 of main.cpp, to stop at the outer test, on a; main.cpp:2 is now: "
                  "if (b == 200) { a = 1; }"}},
        {"the_outer_test_on_another_name",
         {"break main.cpp:2"},
         {"int x = 100;", "if (x == 100) {", "    if (b == 200) {"},
         {}},
        {"a_test_on_a_after_another",
         {"break main.cpp:3"},
         {"if (argc > 1) {}", "", "if (a == 100) {"},
         {}},
        {"an_if_in_a_comment_first",
         {"break main.cpp:3"},
         {"// if (b) ...", "int b = 200;", "if (b == 200) {"},
         {}},
        {"past_the_end",
         {"break main.cpp:3"},
         {"if (a == 100) {", "// the end"},
         {names + "3 of main.cpp, to stop at the outer test, on a; main.cpp has no code from "
                  "that line on"}},
        {"a_byte_order_mark", {"break main.cpp:1"}, {"\xEF\xBB\xBFif (a == 100) {"}, {}},
        {"named_on_two_lines_of_the_readme",
         {"Here:", "", "break main.cpp:2, and", "then on", "line 2 in the editor."},
         {"int a;", "int b;"},
         {"README.md:3, 4: a breakpoint on line 2 of main.cpp, to stop at the outer test, on "
          "a; main.cpp:2 is now: int b;"}},
        {"no_breakpoint",
         {"gdb nested_if"},
         {"if (a == 100) {"},
         {"README.md names no breakpoint (\"break main.cpp:N\" or \"on line N\")."}},
    };
    for (const BreakpointCase &c : cases) {
        std::string readme;
        for (const std::string &line : c.readme) {
            readme += line + "\n";
        }
        const std::vector<std::string> untrue = breakpoints_untrue(readme, c.source);
        if (untrue != c.untrue) {
            ADD_FAILURE() << "For " << c.name << ", the README's breakpoints are judged "
                          << testing::PrintToString(untrue) << " where "
                          << testing::PrintToString(c.untrue) << " is right.";
        }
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
