// What the README says of main.cpp's lines: where the character at an
// offset of it is, and what it says untruly of its breakpoints, which are to
// stop at the outer test.
#ifndef NESTED_IF_TESTS_BREAKPOINTS_H
#define NESTED_IF_TESTS_BREAKPOINTS_H

#include <cstddef>
#include <string>
#include <vector>

namespace nested_if_test {

// The line that the character at <offset> of <text> is on, counted from 1.
std::size_t line_at(const std::string &text, std::size_t offset);

// What the README says untruly of its breakpoints in main.cpp (<source>, a
// line each), "break main.cpp:N" and a breakpoint "on line N": a sentence
// for each line of main.cpp it names that a debugger does not stop at the
// outer test for.
std::vector<std::string> breakpoints_untrue(const std::string &readme,
                                            std::vector<std::string> source);

} // namespace nested_if_test

#endif
