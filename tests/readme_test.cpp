// The README's examples are what the program does: each block marked
// <!-- output --> is what the program writes, each marked
// <!-- output a=99 b=200 --> is what it writes with those values in main.cpp,
// and the line its debugger example stops at is the outer test.
#include <cstdlib>
#include <optional>
#include <regex>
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

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

struct Example {
    std::string marker;             // as the README has it
    std::optional<long long> a, b;  // the values it is for: none, the program's own
    std::vector<std::string> lines; // the block after the marker
};

std::vector<Example> output_examples()
{
    const std::vector<std::string> readme = lines_of(read_file(NESTED_IF_README));
    const std::regex marker(R"(<!-- output(?: a=(-?[0-9]+) b=(-?[0-9]+))? -->)");
    std::vector<Example> examples;
    for (std::size_t i = 0; i < readme.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(readme[i], m, marker)) {
            continue;
        }
        Example example{readme[i], std::nullopt, std::nullopt, {}};
        if (m[1].matched) {
            example.a = std::stoll(m[1]);
            example.b = std::stoll(m[2]);
        }
        std::size_t line = i + 1;
        if (line >= readme.size() || readme[line].rfind("```", 0) != 0) {
            ADD_FAILURE() << "README.md: no ``` block after " << readme[i];
            continue;
        }
        for (++line; line < readme.size() && readme[line].rfind("```", 0) != 0; ++line) {
            example.lines.push_back(readme[line]);
        }
        examples.push_back(example);
    }
    return examples;
}

TEST(Readme, ShowsWhatTheProgramWrites)
{
    const std::vector<Example> examples = output_examples();
    ASSERT_THAT(examples, testing::Not(testing::IsEmpty())) << "README.md shows no output";
    for (const Example &example : examples) {
        std::string path = program;
        if (example.a) {
            path.clear();
            for (const Variant &v : variants) {
                if (v.a == *example.a && v.b == *example.b) {
                    path = v.path;
                }
            }
            if (path.empty()) {
                ADD_FAILURE() << example.marker << ": the tests build no program with those values";
                continue;
            }
        }
        const Result r = run(Launch({path}));
        EXPECT_EQ(r.out, joined(example.lines)) << "README.md, after " << example.marker;
    }
}

// "break main.cpp:N", and a breakpoint "on line N", stop where the lesson
// starts: at the outer test.
TEST(Readme, DebuggerStopsAtTheOuterTest)
{
    const std::string readme = read_file(NESTED_IF_README);
    const std::regex breakpoint(
        R"((?:break main\.cpp:|breakpoint on\s+line\s+|on line\s+)([0-9]+))");
    const std::vector<std::string> source = lines_of(read_file(NESTED_IF_MAIN_CPP));
    int found = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), breakpoint);
         it != std::sregex_iterator(); ++it, ++found) {
        const std::size_t line = std::stoul((*it)[1]);
        ASSERT_GE(line, 1U);
        ASSERT_LE(line, source.size());
        EXPECT_THAT(source[line - 1], testing::HasSubstr("if (a == 100)"))
            << "README.md: " << it->str() << " is not the outer test";
    }
    EXPECT_GT(found, 0) << "README.md has no breakpoint in main.cpp";
}

} // namespace
} // namespace nested_if_test
