// What the program writes to stdout, whatever it is started with.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected.h"
#include "process.h"

namespace nested_if_test {
namespace {

const std::string program = NESTED_IF_PROGRAM;

// 83 bytes where a line ends with LF, 86 on Windows with CR LF.
TEST(Output, IsExactlyThreeLines)
{
    const Result r = run(Launch({program}));
    EXPECT_EQ(r.out, "Value of a is 100 and b is 200" + line_end + "Exact value of a is : 100" +
                         line_end + "Exact value of b is : 200" + line_end);
    EXPECT_EQ(r.out.size(), 80U + 3 * line_end.size());
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code(), 0) << r.how_it_ended();
}

struct StartCase {
    const char *name;
    std::function<void(Launch &)> setup;
};

void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartedAnyWay : public testing::TestWithParam<StartCase> {};

// Nothing the program is started with changes what it writes. On POSIX each
// case runs with no controlling terminal, so the title cannot be set; the
// tests in a real terminal cover the other side.
TEST_P(StartedAnyWay, WritesTheSameLinesAndExitsZero)
{
    TempDir dir;
    Launch launch({program});
    launch.out_file = dir.file("out");
    GetParam().setup(launch);
    const Result r = run(launch);
    EXPECT_EQ(r.out, joined(program_lines, line_end));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code(), 0) << r.how_it_ended();
}

// Windows takes a command line of at most 32767 characters.
#ifdef _WIN32
constexpr std::size_t long_argument_count = 30;
#else
constexpr std::size_t long_argument_count = 500;
#endif

void add_args(Launch &l, std::vector<std::string> args)
{
    l.argv.insert(l.argv.end(), args.begin(), args.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartedAnyWay,
    testing::Values(StartCase{"one_argument", [](Launch &l) { add_args(l, {"x"}); }},
                    StartCase{"options",
                              [](Launch &l) {
                                  add_args(l, {"--help", "-v", "--version"});
                              }},
                    StartCase{"empty_argument", [](Launch &l) { add_args(l, {""}); }},
                    StartCase{"spaces_and_quotes",
                              [](Launch &l) {
                                  add_args(l, {"a b", "'\"", "100 200"});
                              }},
                    StartCase{"control_and_non_ascii",
                              [](Launch &l) {
                                  add_args(l, {"\x1b]0;x\a", "\xc3\xa9t\xc3\xa9", "\xff"});
                              }},
                    StartCase{"many_long_arguments",
                              [](Launch &l) {
                                  add_args(l, std::vector<std::string>(long_argument_count,
                                                                       std::string(1000, 'x')));
                              }},
                    StartCase{"empty_environment",
                              [](Launch &l) { l.env = std::vector<std::string>{}; }},
                    StartCase{"odd_environment",
                              [](Launch &l) {
                                  l.env =
                                      std::vector<std::string>{"TERM=", "LANG=xx_XX.bogus",
                                                               "LC_ALL=C", "COLUMNS=-1", "PATH="};
                              }},
                    StartCase{"stdin_closed", [](Launch &l) { l.in_closed = true; }},
                    StartCase{"stdout_to_a_file", [](Launch &l) { l.out = Output::file; }},
                    StartCase{"everything_at_once",
                              [](Launch &l) {
                                  add_args(l, {"--", "x"});
                                  l.env = std::vector<std::string>{};
                                  l.in_closed = true;
                                  l.out = Output::file;
                              }}),
    [](const testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

// A reader at the other end sees every line once it is complete: each write
// arrives as a record of its own, so two lines held back and written together
// would show as one record.
TEST(Output, WritesEachLineAsSoonAsItEnds)
{
    Launch launch({program});
    launch.out = Output::records;
    const Result r = run(launch);
    std::vector<std::string> expected;
    expected.reserve(program_lines.size());
    for (const std::string &line : program_lines) {
        expected.push_back(line + line_end);
    }
    EXPECT_EQ(r.records, expected);
    EXPECT_EQ(r.exit_code(), 0) << r.how_it_ended();
}

struct Variant {
    long long a;
    long long b;
    const char *path;
};

void PrintTo(const Variant &v, std::ostream *os)
{
    *os << "a = " << v.a << ", b = " << v.b;
}

const Variant variants[] = {
#include "variants.inc"
};

class NestedTest : public testing::TestWithParam<Variant> {};

// The same main.cpp, built with other values: the confirmation needs both
// tests to hold, and the value lines always show what a and b hold.
TEST_P(NestedTest, ConfirmsOnlyWhenAIs100AndBIs200)
{
    const Variant &v = GetParam();
    std::vector<std::string> lines;
    if (v.a == 100 && v.b == 200) {
        lines.push_back(confirmation_line);
    }
    lines.push_back(value_line('a', v.a));
    lines.push_back(value_line('b', v.b));

    const Result r = run(Launch({v.path}));
    EXPECT_EQ(r.out, joined(lines, line_end));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code(), 0) << r.how_it_ended();
}

INSTANTIATE_TEST_SUITE_P(Values, NestedTest, testing::ValuesIn(variants),
                         [](const testing::TestParamInfo<Variant> &info) {
                             auto name = [](long long n) {
                                 return (n < 0 ? "minus" : "") + std::to_string(n < 0 ? -n : n);
                             };
                             return "a_" + name(info.param.a) + "_b_" + name(info.param.b);
                         });

} // namespace
} // namespace nested_if_test
