#include "lesson_report.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <sstream>
#include <tuple>

#include "harness/process.h"
#include "program.h"

namespace nested_if_test {

namespace {

// The longest run of pairs, in order, of a line of <x> and a line of <y> that
// are <alike>: for each line, the index of its partner on the other side,
// or none.
struct Pairing {
    std::vector<std::optional<std::size_t>> of_x;
    std::vector<std::optional<std::size_t>> of_y;
};

template <typename Alike>
Pairing pair_up(const std::vector<std::string> &x, const std::vector<std::string> &y, Alike alike)
{
    // longest[i][j]: the most pairs among the lines from x[i] and y[j] on.
    std::vector<std::vector<std::size_t>> longest(x.size() + 1,
                                                  std::vector<std::size_t>(y.size() + 1, 0));
    for (std::size_t i = x.size(); i-- > 0;) {
        for (std::size_t j = y.size(); j-- > 0;) {
            longest[i][j] = alike(x[i], y[j]) ? longest[i + 1][j + 1] + 1
                                              : std::max(longest[i + 1][j], longest[i][j + 1]);
        }
    }
    Pairing pairing{std::vector<std::optional<std::size_t>>(x.size()),
                    std::vector<std::optional<std::size_t>>(y.size())};
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < x.size() && j < y.size()) {
        if (alike(x[i], y[j])) {
            pairing.of_x[i] = j;
            pairing.of_y[j] = i;
            ++i;
            ++j;
        } else if (longest[i + 1][j] > longest[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairing;
}

// A value line is alike the other value line of its name, whatever the
// value; any other line is alike any other.
int kind(const std::string &line)
{
    for (const char name : {'a', 'b'}) {
        if (line.rfind(value_label(name), 0) == 0) {
            return name;
        }
    }
    return 0;
}

// The rows of lines that one side alone has: those alike side by side, each
// of the others beside nothing, in the order of both.
void add_rows(std::vector<Row> &rows, const std::vector<std::string> &written,
              const std::vector<std::string> &expected)
{
    const Pairing pairing =
        pair_up(written, expected,
                [](const std::string &w, const std::string &e) { return kind(w) == kind(e); });
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < written.size() || j < expected.size()) {
        if (j < expected.size() && !pairing.of_y[j]) {
            rows.push_back(Row{std::nullopt, expected[j++]});
        } else if (i < written.size() && !pairing.of_x[i]) {
            rows.push_back(Row{written[i++], std::nullopt});
        } else {
            rows.push_back(Row{written[i++], expected[j++]});
        }
    }
}

} // namespace

std::vector<Row> side_by_side(const std::vector<std::string> &written,
                              const std::vector<std::string> &expected)
{
    const Pairing same = pair_up(written, expected, std::equal_to<>());
    std::vector<Row> rows;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < written.size() || j < expected.size()) {
        // The lines up to the next that both have, or to the end.
        std::vector<std::string> only_written;
        std::vector<std::string> only_expected;
        for (; i < written.size() && !same.of_x[i]; ++i) {
            only_written.push_back(written[i]);
        }
        for (; j < expected.size() && !same.of_y[j]; ++j) {
            only_expected.push_back(expected[j]);
        }
        add_rows(rows, only_written, only_expected);
        if (i < written.size() && j < expected.size()) {
            rows.push_back(Row{written[i++], expected[j++]});
        }
    }
    return rows;
}

std::string table(const std::vector<Row> &rows, const std::string &written_heading,
                  const std::string &expected_heading)
{
    // A screen, however much the program writes: the first rows, and how
    // many more there are.
    constexpr std::size_t most_rows = 8;
    const std::size_t shown = rows.size() > most_rows ? most_rows - 1 : rows.size();
    const std::vector<Row> visible(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown));
    const std::string none = "(no line)";
    std::size_t width = std::max(written_heading.size(), none.size());
    std::size_t expected_width = std::max(expected_heading.size(), none.size());
    for (const Row &row : visible) {
        width = std::max(width, row.written.value_or("").size());
        expected_width = std::max(expected_width, row.expected.value_or("").size());
    }
    const auto cell = [](const std::string &text, std::size_t cell_width) {
        return text + std::string(cell_width - text.size() + 3, ' ');
    };
    std::string text = cell(written_heading, width) + expected_heading + "\n";
    for (const Row &row : visible) {
        std::string line = cell(row.written.value_or(none), width);
        if (row.written == row.expected) {
            line += *row.expected;
        } else {
            line += cell(row.expected.value_or(none), expected_width) + "<- differs";
        }
        text += line + "\n";
    }
    if (shown < rows.size()) {
        text += "(and " + std::to_string(rows.size() - shown) + " lines more)\n";
    }
    return text;
}

namespace {

std::string values(long long a, long long b)
{
    return "a = " + std::to_string(a) + " and b = " + std::to_string(b);
}

// What main.cpp holds, and what that shows of the two tests.
std::string what_main_holds(const std::vector<std::string> &written, long long a, long long b)
{
    std::ostringstream words;
    words << "main.cpp holds " << values(a, b) << ", as the program's value lines show;\n";
    if (a == lesson_a && b == lesson_b) {
        words << "those are the lesson's own values. Yet the program does not write the\n"
                 "lesson's lines, so something other than the values has changed.\n";
        if (std::find(written.begin(), written.end(), confirmation_line) == written.end()) {
            words << "With them it writes no confirmation line, so the outer or the inner test\n"
                     "no longer holds for them: has a condition changed?\n";
        }
        return words.str();
    }
    words << "the lesson's values are " << values(lesson_a, lesson_b) << ".\n";
    if (written != lines_for(a, b)) {
        words << "With " << values(a, b) << " the lesson's nested test writes other lines than\n"
              << "the program did, so something other than the values has changed too.\n";
        return words.str();
    }
    if (a != lesson_a) {
        words << "The outer test, a == " << lesson_a << ", does not hold (a is " << a
              << "), so the inner test,\nb == " << lesson_b
              << ", is never made, and the confirmation line is not written.\n";
    } else {
        words << "The outer test, a == " << lesson_a
              << ", holds, so the inner test is made, and it fails:\nb == " << lesson_b
              << " does not hold (b is " << b << "), so the confirmation line is not written.\n";
    }
    return words.str();
}

} // namespace

std::optional<std::pair<std::string, std::size_t>> title_named(const std::string &readme)
{
    const std::string words = "title to `";
    const std::size_t at = unwrapped(readme).find(words);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t start = at + words.size();
    const std::size_t end = readme.find('`', start);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return std::pair(readme.substr(start, end - start), at);
}

namespace {

// One line for each way, other than its lines, in which the program differs
// from the lesson's.
std::string other_differences(const Behaviour &b)
{
    std::string words;
    if (!b.exit_status && stopped_at_a_limit(b.ending)) {
        words += how_it_ended(b.exit_status, b.ending) +
                 "\nDoes it loop, or wait? The lesson's exits at once, with status 0.\n";
    } else if (b.exit_status != 0) {
        words += "The program ends with " + b.ending +
                 "; the lesson's exits with status 0, as its main returns 0.\n";
    }
    if (!b.err.empty()) {
        std::string first = b.err.substr(0, b.err.find('\n'));
        if (first.size() > 200) {
            first = first.substr(0, 200) + "...";
        }
        words += "The program writes on stderr (\"" + first +
                 "\"); the lesson's writes nothing there.\n";
    }
    if (!b.copy_unmade.empty()) {
        words += b.copy_unmade + "\n";
    }
    if (b.reads_input) {
        words += "The program reads its input (std::cin, say); the lesson's never does.\n";
    }
    if (b.title && *b.title != b.lesson_title) {
        words += (*b.title ? "The program sets the console title `" + **b.title + "`"
                           : std::string("The program sets no console title")) +
                 "; the lesson's sets `" + b.lesson_title +
                 "` (SetConsoleTitleA), as README.md says.\n";
    }
    return words;
}

} // namespace

std::string lesson_report(const std::vector<std::string> &written, const Behaviour &behaviour)
{
    const std::string others = other_differences(behaviour);
    if (written == lesson_lines) {
        // Short, so that more of the other reports fit on the last screen.
        return others.empty() ? "" : others + "Its lines are the lesson's.\n";
    }
    const std::optional<long long> a = value_shown(written, 'a');
    const std::optional<long long> b = value_shown(written, 'b');
    std::string report;
    if (a && b) {
        report = what_main_holds(written, *a, *b);
    } else {
        std::string missing;
        for (const char name : {'a', 'b'}) {
            if (!value_shown(written, name)) {
                // Appended piece by piece: GCC 12 at -O2 in C++20 warns of an
                // overlapping copy in "..." + std::string (-Wrestrict).
                missing += missing.empty() ? "\"" : " or \"";
                missing += value_label(name);
                missing += "N\"";
            }
        }
        report = "The program wrote no value line ";
        report += missing;
        report += " with a number N,\nso what it wrote does not show what main.cpp holds.\n";
    }
    // A line the lesson has no counterpart of, in words: the table shows it
    // beside nothing.
    std::size_t extra = 0;
    for (const Row &row : side_by_side(written, lesson_lines)) {
        if (row.written && !row.expected && kind(*row.written) == 0 && ++extra <= 2) {
            report +=
                "The program writes \"" + *row.written + "\", a line the lesson's does not.\n";
        }
    }
    if (extra > 2) {
        report +=
            "It writes " + std::to_string(extra - 2) + " more lines that the lesson's does not.\n";
    }
    report += others + "\n";
    report +=
        table(side_by_side(written, lesson_lines), "The program wrote:", "The lesson writes:");
    // Only where the program behaves as the lesson's does with its values:
    // then those that differ from the lesson's are all it takes.
    if (a && b && (*a != lesson_a || *b != lesson_b) && written == lines_for(*a, *b) &&
        others.empty()) {
        std::string back;
        for (const auto &[name, shown, lesson] :
             {std::tuple('a', *a, lesson_a), std::tuple('b', *b, lesson_b)}) {
            if (shown != lesson) {
                back += (back.empty() ? "" : " and ") + std::string(1, name) + " = " +
                        std::to_string(lesson);
            }
        }
        report += "\nPut " + back + " back in main.cpp and this test passes.\n";
    }
    return report;
}

} // namespace nested_if_test
