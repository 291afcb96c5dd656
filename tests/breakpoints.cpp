#include "breakpoints.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "harness/process.h"

namespace nested_if_test {

// The README's line that the character at <offset> is on, counted from 1.
std::size_t line_at(const std::string &text, std::size_t offset)
{
    const std::string before = text.substr(0, offset);
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

namespace {

struct Mention {
    std::size_t number;      // the line of main.cpp it names
    std::size_t readme_line; // where the README names it
};

// The line numbers that follow each of the words, wherever they stand.
std::vector<Mention> numbers_after(const std::string &text, const std::vector<std::string> &words)
{
    // "on\nline 15" is "on line 15".
    const std::string flat = unwrapped(text);
    std::vector<Mention> numbers;
    for (const std::string &word : words) {
        for (std::size_t at = flat.find(word); at != std::string::npos;
             at = flat.find(word, at + 1)) {
            const std::size_t digits = at + word.size();
            const std::size_t end = flat.find_first_not_of("0123456789", digits);
            if (end != digits) {
                numbers.push_back(
                    {std::stoul(flat.substr(digits, end - digits)), line_at(text, at)});
            }
        }
    }
    return numbers;
}

// Where a line of main.cpp holds no code: blank, a // comment, or all of it
// within /* */. <in_comment> carries a /* */ comment from line to line.
bool holds_no_code(const std::string &line, bool &in_comment)
{
    bool code = false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (in_comment) {
            if (line.compare(at, 2, "*/") == 0) {
                in_comment = false;
                ++at;
            }
        } else if (line.compare(at, 2, "/*") == 0) {
            in_comment = true;
            ++at;
        } else if (line.compare(at, 2, "//") == 0) {
            break;
        } else if (line[at] != ' ' && line[at] != '\t') {
            code = true;
        }
    }
    return !code;
}

// The line a debugger stops at for a breakpoint on line <number>: that line,
// or where it holds no code, the next one that does, as gdb moves it on; 0
// where none does.
std::size_t stop_at(const std::vector<std::string> &source, std::size_t number)
{
    bool in_comment = false;
    for (std::size_t at = 0; at < source.size(); ++at) {
        const bool none = holds_no_code(source[at], in_comment);
        if (at + 1 >= number && !none) {
            return at + 1;
        }
    }
    return 0;
}

std::string code_on(const std::vector<std::string> &source, std::size_t line)
{
    if (line == 0) {
        return "";
    }
    const std::string &text = source[line - 1];
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

// Where the condition of the `if` that <code> starts with opens; npos where
// <code> starts with none.
std::size_t condition_at(const std::string &code)
{
    if (code.rfind("if", 0) != 0) {
        return std::string::npos;
    }
    const std::size_t open = code.find_first_not_of(" \t", 2);
    return open != std::string::npos && code[open] == '(' ? open : std::string::npos;
}

// Whether <code> is a test on a: `if`, then a condition in which a stands as
// a name of its own, however it is spaced or ordered (`if(a==100)`,
// `if (100 == a)`).
bool tests_a(const std::string &code)
{
    const std::size_t open = condition_at(code);
    if (open == std::string::npos) {
        return false;
    }
    const auto name_char = [](char c) {
        return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
               (c >= 'A' && c <= 'Z');
    };
    int depth = 0;
    char quote = 0;
    for (std::size_t at = open; at < code.size(); ++at) {
        const char c = code[at];
        if (quote != 0) {
            if (c == '\\') {
                ++at;
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return false;
        } else if (c == 'a' && !name_char(code[at - 1]) &&
                   (at + 1 == code.size() || !name_char(code[at + 1]))) {
            return true;
        }
    }
    return false;
}

} // namespace

// What the README says untruly of its breakpoints in main.cpp,
// "break main.cpp:N" and a breakpoint "on line N": each is to stop where the
// lesson starts, at the outer test: main.cpp's first line that starts with
// an `if`, or a test on a, which the README says the outer test is. A
// sentence for each line of main.cpp it names, whatever number of times it
// does.
std::vector<std::string> breakpoints_untrue(const std::string &readme,
                                            std::vector<std::string> source)
{
    if (!source.empty() && source[0].rfind("\xEF\xBB\xBF", 0) == 0) {
        source[0].erase(0, 3);
    }
    const std::vector<Mention> mentions = numbers_after(readme, {"break main.cpp:", "on line "});
    if (mentions.empty()) {
        return {"README.md names no breakpoint (\"break main.cpp:N\" or \"on line N\")."};
    }
    std::size_t first_if = 0;
    while (first_if < source.size() &&
           condition_at(code_on(source, first_if + 1)) == std::string::npos) {
        ++first_if;
    }
    ++first_if;
    std::vector<std::string> untrue;
    std::vector<std::size_t> told;
    for (const Mention &m : mentions) {
        if (std::find(told.begin(), told.end(), m.number) != told.end()) {
            continue;
        }
        const std::size_t stop =
            m.number >= 1 && m.number <= source.size() ? stop_at(source, m.number) : 0;
        const std::string code = code_on(source, stop);
        if ((stop != 0 && stop == first_if) || tests_a(code)) {
            continue;
        }
        told.push_back(m.number);
        std::string where = "README.md:" + std::to_string(m.readme_line);
        for (const Mention &other : mentions) {
            if (other.number == m.number && other.readme_line != m.readme_line) {
                where += ", " + std::to_string(other.readme_line);
            }
        }
        untrue.push_back(where + ": a breakpoint on line " + std::to_string(m.number) +
                         " of main.cpp, to stop at the outer test, on a; " +
                         (stop == 0 ? "main.cpp has no code from that line on"
                                    : "main.cpp:" + std::to_string(stop) + " is now: " + code));
    }
    return untrue;
}

} // namespace nested_if_test
