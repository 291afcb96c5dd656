#include "program.h"

#include <cerrno>
#include <cstdlib>

#include "harness/process.h"

namespace nested_if_test {

const std::vector<std::string> &program_lines()
{
    static const std::vector<std::string> lines = lines_of(run(Launch({program})).out);
    return lines;
}

std::optional<long long> value_shown(const std::vector<std::string> &lines, char name)
{
    const std::string label = value_label(name);
    for (const std::string &line : lines) {
        if (line.compare(0, label.size(), label) != 0) {
            continue;
        }
        const std::string digits = line.substr(label.size());
        // As the program writes a number: base ten, no blanks, no plus sign.
        if (digits.empty() || digits.find_first_not_of("-0123456789") != std::string::npos ||
            digits.find('-', 1) != std::string::npos || digits == "-") {
            return std::nullopt;
        }
        errno = 0;
        char *end = nullptr;
        const long long value = std::strtoll(digits.c_str(), &end, 10);
        if (errno != 0 || *end != '\0') {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

} // namespace nested_if_test
