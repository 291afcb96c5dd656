// The README's examples are what the program does: each block marked
// <!-- output --> is what the lesson writes, with a = 100 and b = 200; each
// marked <!-- output a=99 b=200 --> is what it writes with those values in
// main.cpp; and the line its debugger example stops at is the outer test.
// Each is checked on the copy of main.cpp with those values, so that the
// README stays right while a learner tries other values in main.cpp.
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/process.h"
#include "program.h"
#include "variants.h"

namespace nested_if_test {
namespace {

struct Example {
    std::string marker;     // as the README has it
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
        examples.push_back(*example);
    }
    return examples;
}

TEST(Readme, ShowsWhatTheProgramWrites)
{
    const std::vector<Example> examples = output_examples();
    ASSERT_THAT(examples, testing::Not(testing::IsEmpty())) << "README.md shows no output";
    for (const Example &example : examples) {
        const Variant *copy = variant_with(example.a, example.b);
        if (copy == nullptr) {
            ADD_FAILURE() << example.marker << ": the tests build no program with those values";
            continue;
        }
        const Result r = run(Launch({copy->path}));
        EXPECT_EQ(r.out, joined(example.lines)) << "README.md, after " << example.marker;
    }
}

// The line numbers that follow each of the words, wherever they stand.
std::vector<std::size_t> numbers_after(const std::string &text,
                                       const std::vector<std::string> &words)
{
    std::vector<std::size_t> numbers;
    for (const std::string &word : words) {
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 1)) {
            const std::size_t digits = at + word.size();
            const std::size_t end = text.find_first_not_of("0123456789", digits);
            if (end != digits) {
                numbers.push_back(std::stoul(text.substr(digits, end - digits)));
            }
        }
    }
    return numbers;
}

// The line a debugger stops at for a breakpoint on line <number>: that line,
// or where it holds no code, a blank or a comment, the next one that does.
std::string stop_at(const std::vector<std::string> &source, std::size_t number)
{
    for (std::size_t at = number - 1; at < source.size(); ++at) {
        const std::size_t start = source[at].find_first_not_of(" \t");
        if (start != std::string::npos && source[at].compare(start, 2, "//") != 0) {
            return source[at].substr(start);
        }
    }
    return "";
}

// "break main.cpp:N", and a breakpoint "on line N", stop where the lesson
// starts: at the outer test, which tests a. So they still do after a comment
// or a blank line is added above it, as a debugger moves such a breakpoint on.
TEST(Readme, DebuggerStopsAtTheOuterTest)
{
    // "on\nline 15" is "on line 15".
    const std::string readme = unwrapped(read_file(NESTED_IF_README));
    const std::vector<std::string> source = lines_of(read_file(NESTED_IF_MAIN_CPP));
    const std::vector<std::size_t> lines = numbers_after(readme, {"break main.cpp:", "on line "});
    EXPECT_THAT(lines, testing::Not(testing::IsEmpty())) << "README.md has no breakpoint";
    for (const std::size_t line : lines) {
        ASSERT_GE(line, 1U);
        ASSERT_LE(line, source.size());
        EXPECT_THAT(stop_at(source, line), testing::StartsWith("if (a "))
            << "README.md: a breakpoint on line " << line << " does not stop at the outer test";
    }
}

// The README names the title that main.cpp sets, not another.
TEST(Readme, NamesTheTitleTheProgramSets)
{
    EXPECT_THAT(unwrapped(read_file(NESTED_IF_README)),
                testing::HasSubstr("title to `" + title + "`"));
}

} // namespace
} // namespace nested_if_test
