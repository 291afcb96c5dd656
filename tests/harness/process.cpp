// What the process layer does the same way on every platform.
#include "process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace nested_if_test {

namespace fs = std::filesystem;

namespace {

// UTF-8 in a std::string, in C++17 and C++20 alike: from C++20 on,
// u8string() is a std::u8string and u8path() is deprecated.
fs::path from_utf8(const std::string &utf8)
{
#if defined(__cpp_char8_t)
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return fs::u8path(utf8);
#endif
}

std::string to_utf8(const fs::path &path)
{
    const auto utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace

void PrintTo(const Result &r, std::ostream *os)
{
    *os << r.ending;
    if (!r.err.empty()) {
        *os << ", stderr: " << testing::PrintToString(r.err);
    }
}

std::string how_it_ended(const std::optional<int> &exit_status, const std::string &ending)
{
    if (stopped_at_a_limit(ending)) {
        return "The program was still running after " + ending.substr(stopped_words.size()) +
               ", so the tests stopped it.";
    }
    const std::string status = "exit status ";
    if (exit_status && ending.rfind(status, 0) == 0) {
        return "The program exited with status " + ending.substr(status.size()) + ".";
    }
    const std::string signal = "signal ";
    if (ending.rfind(signal, 0) == 0) {
        return "The program was stopped by " + ending + ".";
    }
    return "The program ended with " + ending + ".";
}

bool has_reason(const char *why_not)
{
    return why_not != nullptr && *why_not != '\0';
}

std::string path_entry()
{
    const char *path = std::getenv("PATH");
    return "PATH=" + std::string(path != nullptr ? path : "");
}

std::string read_file(const std::string &path)
{
    std::ifstream in(from_utf8(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string unwrapped(std::string text)
{
    for (char &c : text) {
        c = c == '\n' ? ' ' : c;
    }
    return text;
}

TempDir::TempDir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path dir = fs::temp_directory_path() / ("nested_if." + std::to_string(random()));
        if (fs::create_directory(dir)) {
            path_ = to_utf8(dir);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(from_utf8(path_), ignored);
}

} // namespace nested_if_test
