// The lesson's report, checked on the edits that learners make: every
// sentence true, and the program's lines beside the lesson's.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/process.h"
#include "lesson_report.h"
#include "program.h"
#include "variants.h"

namespace nested_if_test {
namespace {

// Feeds lists of output lines, some with a changed exit status, title, input, stderr or unmade
// copy, to lesson_report and checks the text it returns. Each ReportCase holds the lines a program
// wrote, phrases that must and must not occur in the report, and the table expected in it. Phrases
// are looked for in the unwrapped report, while table_of reads the raw text back into TableRow
// values, because it depends on line breaks and column positions. Two tests outside the table
// cover the empty report for the lesson's own lines and a real run of the copy with a = 99.
struct TableRow {
    std::string written;
    std::string expected;
    // Read from the mark at the end of the row, not worked out by comparing the two strings, so a
    // row that the report marks wrongly shows up as a mismatch.
    bool differs;

    // Comparing two vectors of rows uses this, so the number and order of the rows count as well
    // as their cells.
    bool operator==(const TableRow &other) const
    {
        return written == other.written && expected == other.expected && differs == other.differs;
    }
};

// GoogleTest finds this by argument-dependent lookup when a comparison of tables fails. The
// leading newline puts each row on a line of its own, and " *" stands for the mark of a differing
// row.
void PrintTo(const TableRow &row, std::ostream *os)
{
    *os << "\n{\"" << row.written << "\" | \"" << row.expected << "\"" << (row.differs ? " *" : "")
        << "}";
}

// Drops the blanks that pad a table cell on the right. Blanks that the program itself wrote at the
// end of a line go too, so the table cannot show a difference in those.
std::string trimmed(std::string text)
{
    // For an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps round to 0,
    // so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The report's table read back by the columns of its headings.
std::vector<TableRow> table_of(const std::string &report)
{
    // Split from the report as it stands: unwrapping it first could join the rows.
    const std::vector<std::string> lines = lines_of(report);
    std::vector<TableRow> rows;
    std::size_t at = 0;
    // rfind with position 0 can match only at the start of the line, so the heading's words
    // further along a line do not count as the heading.
    while (at < lines.size() && lines[at].rfind("The program wrote:", 0) != 0) {
        ++at;
    }
    // A report without a table is right only when it says that the lines are the lesson's. That
    // sentence is looked for in the raw report, so it has to stand unbroken on one line.
    if (at == lines.size()) {
        if (report.find("Its lines are the lesson's.") == std::string::npos) {
            // Not fatal: a fatal ASSERT_ returns without a value and cannot be used in a function
            // that returns the rows.
            ADD_FAILURE() << "no table under \"The program wrote:\" in:\n" << report;
        }
        return rows;
    }
    // The offset of the right-hand heading is where each row is cut in two, so the cells of the
    // rows must be aligned with the headings.
    const std::size_t column = lines[at].find("The lesson writes:");
    if (column == std::string::npos) {
        ADD_FAILURE() << "no heading \"The lesson writes:\" beside the program's in:\n" << report;
        return rows;
    }
    const std::string mark = "<- differs";
    // The first ++at steps over the heading line. The table ends at the first empty line or at the
    // end of the report, and the sentences after it are not read as rows.
    for (++at; at < lines.size() && !lines[at].empty(); ++at) {
        const std::string &line = lines[at];
        TableRow row{trimmed(line.substr(0, column)), "", false};
        // substr throws std::out_of_range when it starts beyond the end of the string, so a row
        // that ends before the right column gets an empty cell instead. The left cell needs no
        // such guard, since a count that is too large is cut to what is there.
        std::string right = line.size() > column ? line.substr(column) : "";
        // The size is compared first because right.size() - mark.size() would wrap round for a
        // shorter cell. The mark counts only as the very last characters of the row.
        if (right.size() >= mark.size() &&
            right.compare(right.size() - mark.size(), mark.size(), mark) == 0) {
            row.differs = true;
            right.erase(right.size() - mark.size());
        }
        // Trimmed after the mark has gone, as the blanks between the lesson's line and the mark
        // are at the end only then.
        row.expected = trimmed(right);
        rows.push_back(row);
    }
    return rows;
}

// One edit and what the report has to make of it. The cases are written as positional lists, so a
// new field belongs at the end, with a default, unless every case is changed.
struct ReportCase {
    const char *name;
    std::vector<std::string> written;
    std::vector<std::string> says;  // each somewhere in the report
    std::vector<std::string> never; // none of these anywhere
    std::vector<TableRow> table;
    // Cases that differ in their lines alone leave this out and get a default Behaviour, the same
    // as the helpers below start from.
    Behaviour behaviour{};
};

void PrintTo(const ReportCase &c, std::ostream *os)
{
    *os << c.name;
}

// Carries nothing but the parameter. The plain tests further down use another suite name, because
// GoogleTest does not let TEST and TEST_P share a suite.
class LessonReport : public testing::TestWithParam<ReportCase> {};

// Every sentence true: what main.cpp holds as the value lines show, the two
// texts side by side with the lines that differ marked, a test named only
// where the lines show it decided, and no value to put back that is there.
TEST_P(LessonReport, SaysWhatTheProgramShows)
{
    const ReportCase &c = GetParam();
    const std::string report = lesson_report(c.written, c.behaviour);
    // Fatal, because an empty report would pass every check for absent phrases and say nothing
    // about them.
    ASSERT_NE(report, "") << "the program did not behave as the lesson's";
    for (const std::string &words : c.says) {
        EXPECT_THAT(unwrapped(report), testing::HasSubstr(words)) << report;
    }
    // These are looked for in the whole report, table included, so a phrase that a table cell
    // rightly shows cannot be listed here.
    for (const std::string &words : c.never) {
        EXPECT_THAT(unwrapped(report), testing::Not(testing::HasSubstr(words))) << report;
    }
    EXPECT_EQ(table_of(report), c.table) << report;
}

// The lines as tests/program.h has them, their one home in the tests.
const std::string confirmation = confirmation_line;
// 100 and 200 are the values the nested test asks for. 99 and 201 miss them by one, so each makes
// just one of the two conditions false.
const std::string a_100 = value_line('a', 100);
const std::string a_99 = value_line('a', 99);
const std::string b_200 = value_line('b', 200);
const std::string b_201 = value_line('b', 201);
// Fills the cell of the side that has nothing to set against the other: on the left where a
// lesson's line is missing, on the right where the program writes an extra one.
const std::string no_line = "(no line)";
// Stops before the reason in brackets, so that a case can add its own, such as " (a is 99)", or
// forbid the sentence for every value of a.
const std::string outer_fails = "The outer test, a == 100, does not hold";
const std::string inner_made = "so the inner test is made";
// The common end of "Put a = 100 back in main.cpp" and "Put a = 100 and b = 200 back in main.cpp",
// so one entry among the forbidden phrases rules out both.
const std::string put_back = "back in main.cpp";
// Expected where the lines cannot come from the values alone, and forbidden in cases such as a_99,
// where the changed value explains every line.
const std::string values_differ_too = "something other than the values has changed";
// Where only the lines are the lesson's, the report says so without a table.
const std::vector<TableRow> lessons_table = {};

// Sets the number and the words together so that they agree: the report is expected to say "The
// program ends with exit status 3".
Behaviour with_exit_status(int status)
{
    Behaviour b;
    b.exit_status = status;
    b.ending = "exit status " + std::to_string(status);
    return b;
}

// No exit status at all, since the program was stopped. The ending is made from run_limit, as is
// the sentence the case expects, so a change of the limit needs no change here.
Behaviour never_ending()
{
    Behaviour b;
    b.exit_status = std::nullopt;
    b.ending = stopped_ending(run_limit);
    return b;
}

// nullopt means that the program set no title. Both sides are filled in, so that a title equal to
// the lesson's can also be tried and found to be no difference.
Behaviour with_title(std::optional<std::string> title)
{
    Behaviour b;
    b.title = std::move(title);
    b.lesson_title = "example.com";
    return b;
}

Behaviour reading_input()
{
    Behaviour b;
    b.reads_input = true;
    return b;
}

// The report is expected to carry this sentence word for word, so the copy_unmade case repeats it
// and the two must change together.
Behaviour with_copy_unmade()
{
    Behaviour b;
    b.copy_unmade = "The tests' copy of main.cpp cannot be made: it needs this.";
    return b;
}

// Two lines, because the report is to quote only the first: the case expects "oops" and forbids
// "more".
Behaviour writing_on_stderr()
{
    Behaviour b;
    b.err = "oops\nmore\n";
    return b;
}

// Rows pair lines by what they are, not by position: in a_99 the program's first line, a = 99,
// stands beside the lesson's second, a = 100, and the missing confirmation has a row of its own.
// Where the lines are the lesson's and something else differs, the forbidden phrases keep the
// report from bringing up the other subjects. With exit status 3 and a = 99 together no value may
// be offered to put back, as that alone would not make the test pass.
INSTANTIATE_TEST_SUITE_P(
    Edits, LessonReport,
    testing::Values(
        ReportCase{"a_99",
                   {a_99, b_200},
                   {"main.cpp holds a = 99 and b = 200",
                    "the lesson's values are a = 100 and b = 200",
                    outer_fails + " (a is 99), so the inner test, b == 200, is never made",
                    "Put a = 100 back in main.cpp and this test passes."},
                   {inner_made, "b = 200 back", values_differ_too, "Both tests hold"},
                   {{no_line, confirmation, true}, {a_99, a_100, true}, {b_200, b_200, false}}},
        ReportCase{"b_201",
                   {a_100, b_201},
                   {"main.cpp holds a = 100 and b = 201",
                    "The outer test, a == 100, holds, " + inner_made,
                    "b == 200 does not hold (b is 201)",
                    "Put b = 200 back in main.cpp and this test passes."},
                   {outer_fails, "never made", "a = 100 back", values_differ_too},
                   {{no_line, confirmation, true}, {a_100, a_100, false}, {b_201, b_200, true}}},
        ReportCase{"both_changed",
                   {a_99, b_201},
                   {"main.cpp holds a = 99 and b = 201", outer_fails + " (a is 99)",
                    "is never made", "Put a = 100 and b = 200 back in main.cpp"},
                   {inner_made, "does not hold (b", values_differ_too},
                   {{no_line, confirmation, true}, {a_99, a_100, true}, {b_201, b_200, true}}},
        ReportCase{"negative_values",
                   {value_line('a', -100), value_line('b', -200)},
                   {"main.cpp holds a = -100 and b = -200", outer_fails + " (a is -100)",
                    "Put a = 100 and b = 200 back in main.cpp"},
                   {inner_made, values_differ_too},
                   {{no_line, confirmation, true},
                    {value_line('a', -100), a_100, true},
                    {value_line('b', -200), b_200, true}}},
        // if (a != 100): the lesson's values, and no confirmation line.
        ReportCase{
            "changed_condition",
            {a_100, b_200},
            {"main.cpp holds a = 100 and b = 200", "the lesson's own values", values_differ_too,
             "With them it writes no confirmation line, so the outer or the inner test no longer "
             "holds for them: has a condition changed?"},
            {put_back, "outer test", "Both tests hold", "test passes"},
            {{no_line, confirmation, true}, {a_100, a_100, false}, {b_200, b_200, false}}},
        // if (a != 100) and a = 99: the confirmation where the lesson has none.
        ReportCase{
            "changed_condition_and_a_99",
            {confirmation, a_99, b_200},
            {"main.cpp holds a = 99 and b = 200",
             "With a = 99 and b = 200 the lesson's nested test writes other lines",
             values_differ_too + " too"},
            {put_back, "outer test", "inner test", "test passes"},
            {{confirmation, confirmation, false}, {a_99, a_100, true}, {b_200, b_200, false}}},
        ReportCase{"an_extra_line",
                   {confirmation, a_100, b_200, "Done"},
                   {"main.cpp holds a = 100 and b = 200", "the lesson's own values",
                    values_differ_too,
                    "The program writes \"Done\", a line the lesson's does not."},
                   {put_back, "outer test", "inner test", "test passes"},
                   {{confirmation, confirmation, false},
                    {a_100, a_100, false},
                    {b_200, b_200, false},
                    {"Done", no_line, true}}},
        ReportCase{
            "value_lines_missing",
            {confirmation},
            {"no value line \"" + value_label('a') + "N\" or \"" + value_label('b') + "N\"",
             "does not show what main.cpp holds"},
            {"main.cpp holds a", put_back, "outer test", "test passes"},
            {{confirmation, confirmation, false}, {no_line, a_100, true}, {no_line, b_200, true}}},
        ReportCase{"value_line_of_b_missing",
                   {a_99},
                   {"no value line \"" + value_label('b') + "N\" with a number"},
                   {value_label('a') + "N", "main.cpp holds a", put_back, "outer test"},
                   {{no_line, confirmation, true}, {a_99, a_100, true}, {no_line, b_200, true}}},
        ReportCase{"exit_status_3",
                   lesson_lines,
                   {"The program ends with exit status 3; the lesson's exits with status 0",
                    "Its lines are the lesson's."},
                   {"main.cpp holds", put_back, "outer test", "title", "input"},
                   lessons_table,
                   with_exit_status(3)},
        ReportCase{"never_ends",
                   {},
                   {"The program was still running after " + in_words(run_limit) +
                        ", so the tests stopped it.",
                    "Does it loop, or wait?"},
                   {"does not end by itself", "The program ends with", "main.cpp holds a ="},
                   {{no_line, confirmation, true}, {no_line, a_100, true}, {no_line, b_200, true}},
                   never_ending()},
        ReportCase{"exit_status_3_and_a_99",
                   {a_99, b_200},
                   {"main.cpp holds a = 99 and b = 200", outer_fails,
                    "The program ends with exit status 3"},
                   {put_back, "test passes"},
                   {{no_line, confirmation, true}, {a_99, a_100, true}, {b_200, b_200, false}},
                   with_exit_status(3)},
        ReportCase{"another_title",
                   lesson_lines,
                   {"The program sets the console title `example.org`; the lesson's sets "
                    "`example.com`"},
                   {"main.cpp holds", "exit", "input", "stderr"},
                   lessons_table,
                   with_title("example.org")},
        ReportCase{"no_title",
                   lesson_lines,
                   {"The program sets no console title; the lesson's sets `example.com`"},
                   {"main.cpp holds", "exit", "input"},
                   lessons_table,
                   with_title(std::nullopt)},
        ReportCase{"reads_input",
                   lesson_lines,
                   {"The program reads its input (std::cin, say); the lesson's never does."},
                   {"main.cpp holds", "exit", "title"},
                   lessons_table,
                   reading_input()},
        ReportCase{"copy_unmade",
                   {value_line('a', 99), b_200},
                   {"The tests' copy of main.cpp cannot be made: it needs this."},
                   {put_back, "test passes"},
                   {{no_line, confirmation, true}, {a_99, a_100, true}, {b_200, b_200, false}},
                   with_copy_unmade()},
        ReportCase{"writes_on_stderr",
                   lesson_lines,
                   {"The program writes on stderr (\"oops\"); the lesson's writes nothing there."},
                   {"more", "exit", "title", "input"},
                   lessons_table,
                   writing_on_stderr()},
        // A screen, however much the program writes.
        ReportCase{"a_thousand_lines_more",
                   [] {
                       // A copy to add to, as lesson_lines is used by other cases too.
                       std::vector<std::string> lines = lesson_lines;
                       // Of these 1000 lines the sentences name two and count the other 998. The
                       // table shows four after the lesson's three and counts the other 996, in a
                       // last row without a mark.
                       for (int i = 0; i < 1000; ++i) {
                           lines.push_back("line " + std::to_string(i));
                       }
                       return lines;
                   }(),
                   {"The program writes \"line 0\", a line the lesson's does not.",
                    "The program writes \"line 1\", a line the lesson's does not.",
                    "It writes 998 more lines that the lesson's does not."},
                   {"\"line 2\"", "line 4 ", "line 999"},
                   {{confirmation, confirmation, false},
                    {a_100, a_100, false},
                    {b_200, b_200, false},
                    {"line 0", no_line, true},
                    {"line 1", no_line, true},
                    {"line 2", no_line, true},
                    {"line 3", no_line, true},
                    {"(and 996 lines more)", "", false}}},
        ReportCase{
            "nothing_written",
            {},
            {"no value line"},
            {"main.cpp holds a", put_back, "outer test"},
            {{no_line, confirmation, true}, {no_line, a_100, true}, {no_line, b_200, true}}}),
    ByName());

TEST(LessonReportOf, TheLessonsLinesIsEmpty)
{
    EXPECT_EQ(lesson_report(lesson_lines), "");
    // A title given explicitly and equal to the lesson's must count as no difference, just as the
    // default does.
    EXPECT_EQ(lesson_report(lesson_lines, with_title("example.com")), "");
}

// The lesson's check on the copy of main.cpp built with a = 99: it fails,
// and says why in the lesson's words. Where main.cpp has changed beyond its
// values the copy writes other lines (NestedTest says which), and the report
// must then name no test.
TEST(LessonReportOf, TheCopyWithA99NamesTheOuterTest)
{
    // Hides the string a_99 of the enclosing namespace: inside this test the name is the variant
    // to run, not a line of output.
    const Variant a_99{"a_99", 99, lesson_b};
    const Result r = run_copy(a_99);
    // A copy that could not be made says nothing about the report, so the test is skipped with the
    // reason rather than failed.
    if (unmade(r)) {
        GTEST_SKIP() << why_unmade(r, a_99);
    }
    const std::vector<std::string> written = lines_of(r.out);
    // Only the lines are passed on, with the default behaviour, so how the copy ended plays no
    // part here.
    const std::string report = unwrapped(lesson_report(written));
    EXPECT_THAT(report, testing::HasSubstr("main.cpp holds a = 99 and b = 200"));
    // The table shows the first of them, however many there are.
    for (std::size_t i = 0; i < written.size() && i < 7; ++i) {
        // Seven rows are what the table shows before it counts the rest: three for the lesson and
        // four more, as in a_thousand_lines_more.
        EXPECT_THAT(report, testing::HasSubstr(written[i]));
    }
    // Equal lines mean that a = 99 alone explains the output, so the report may name the outer
    // test and the value to put back.
    if (written == lines_for(99, lesson_b)) {
        EXPECT_THAT(report, testing::HasSubstr(outer_fails + " (a is 99)"));
        EXPECT_THAT(report, testing::HasSubstr("Put a = 100 back in main.cpp"));
        EXPECT_THAT(report, testing::Not(testing::HasSubstr(inner_made)));
    } else {
        // This piece is common to the sentences that the outer test holds and that it does not, so
        // neither may appear.
        EXPECT_THAT(report, testing::Not(testing::HasSubstr("test, a == 100")));
    }
}

} // namespace
} // namespace nested_if_test
