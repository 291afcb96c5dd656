// The check of the README's breakpoints, fed what it must tell apart.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "breakpoints.h"

namespace nested_if_test {
namespace {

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

} // namespace
} // namespace nested_if_test
