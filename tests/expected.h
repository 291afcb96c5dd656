// What the program writes, as a user reads it.
#ifndef NESTED_IF_TESTS_EXPECTED_H
#define NESTED_IF_TESTS_EXPECTED_H

#include <string>
#include <vector>

namespace nested_if_test {

inline const std::string confirmation_line = "Value of a is 100 and b is 200";

inline std::string value_line(char name, long long value)
{
    return std::string("Exact value of ") + name + " is : " + std::to_string(value);
}

inline const std::vector<std::string> program_lines = {confirmation_line, value_line('a', 100),
                                                       value_line('b', 200)};

inline std::string joined(const std::vector<std::string> &lines, const std::string &line_end)
{
    std::string text;
    for (const std::string &line : lines) {
        text += line + line_end;
    }
    return text;
}

} // namespace nested_if_test

#endif
