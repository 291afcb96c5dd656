// What the lesson's test says when the program does not write the lesson's
// lines: what main.cpp holds, as the program's value lines show; the lines
// it wrote beside the lesson's, marked where they differ; and which of the
// two tests kept the confirmation line away, where the program behaves as the
// lesson's nested test does with its values, and only there.
#ifndef NESTED_IF_TESTS_LESSON_REPORT_H
#define NESTED_IF_TESTS_LESSON_REPORT_H

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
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

// What a plain run of the program showed besides its lines, beside what the
// lesson's shows: each is the lesson's unless said otherwise.
struct Behaviour {
    std::optional<int> exit_status = 0; // none: it did not exit by itself
    std::string ending = "exit status 0";
    std::string err;
    bool reads_input = false;
    // Why the tests' copy of main.cpp cannot be made, where it cannot.
    std::string copy_unmade;
    // The title it set and the lesson's, where both are known: none, and
    // none, when it set no title.
    std::optional<std::optional<std::string>> title;
    std::string lesson_title;
};

// The title the README says the program sets, "title to `<title>`", and the
// offset of those words in it; none where it names none.
std::optional<std::pair<std::string, std::size_t>> title_named(const std::string &readme);

// Empty when the program behaved as the lesson's: wrote its lines, exited 0,
// wrote nothing on stderr, read no input and set its title.
std::string lesson_report(const std::vector<std::string> &written,
                          const Behaviour &behaviour = Behaviour());

} // namespace nested_if_test

#endif
