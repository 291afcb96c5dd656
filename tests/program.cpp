#include "program.h"

#include <cerrno>
#include <cstdlib>

#include "harness/process.h"

namespace nested_if_test {

const PlainRun &plain_run()
{
    static const PlainRun plain = [] {
        const Result r = run(Launch({program}));
        return PlainRun{lines_of(r.out), r.exit_status, r.ending, r.err};
    }();
    return plain;
}

bool never_ends()
{
    return stopped_at_run_limit(plain_run().ending);
}

std::size_t input_taken(const std::string &given)
{
    Launch launch({program});
    launch.in_text = given;
    return given.size() - run(launch).in_left.size();
}

const std::vector<std::string> &program_lines()
{
    return plain_run().lines;
}

#ifndef _WIN32
const std::optional<std::string> &program_title()
{
    static const std::optional<std::string> title = []() -> std::optional<std::string> {
        Launch launch({program});
        launch.env = std::vector<std::string>{path_entry(), "TERM=xterm-256color"};
        launch.terminal = true;
        const std::string shown = run(launch).terminal;
        // ESC ] 0 ; title BEL, as terminals take it.
        const std::string start = "\033]0;";
        const std::size_t at = shown.find(start);
        const std::size_t end = shown.find('\a', at);
        if (at == std::string::npos || end == std::string::npos) {
            return std::nullopt;
        }
        return shown.substr(at + start.size(), end - at - start.size());
    }();
    return title;
}
#endif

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
