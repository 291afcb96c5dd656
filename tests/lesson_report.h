// What the lesson's test says when the program does not write the lesson's
// lines: what main.cpp holds, as the program's value lines show; the lines
// it wrote beside the lesson's, marked where they differ; and which of the
// two tests kept the confirmation line away, where the program behaves as the
// lesson's nested test does with its values, and only there.
#ifndef NESTED_IF_TESTS_LESSON_REPORT_H
#define NESTED_IF_TESTS_LESSON_REPORT_H

#include <optional>
#include <string>
#include <vector>

namespace nested_if_test {

// A line of what the program wrote beside a line of what it should write:
// the lines both have side by side, each of the others beside its
// counterpart or beside nothing.
struct Row {
    std::optional<std::string> written;
    std::optional<std::string> expected;
};

std::vector<Row> side_by_side(const std::vector<std::string> &written,
                              const std::vector<std::string> &expected);

// The rows as a table under the two headings, "<- differs" after each row
// whose two sides are not the same.
std::string table(const std::vector<Row> &rows, const std::string &written_heading,
                  const std::string &expected_heading);

// Empty when the program wrote the lesson's lines.
std::string lesson_report(const std::vector<std::string> &written);

} // namespace nested_if_test

#endif
