#include "program.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "harness/process.h"

namespace nested_if_test {

namespace {

// What the gate learns of the program in one go, the runs side by side: its
// plain run, the title a run in a pty shows, and what it takes of an input.
struct Measured {
    PlainRun plain;
    std::optional<std::string> title;
    std::size_t input_taken = 0; // of input_given
};

const std::string input_given = "100\n";

// Where the gate keeps it: beside the program, for its build alone.
const std::string kept_path = program + ".plain_run";

// The program's bytes, hashed (FNV-1a): a result kept for another build of
// it is never taken for this one's.
std::string fingerprint()
{
    std::uint64_t hash = 14695981039346656037ULL;
    std::string bytes;
    try {
        bytes = read_file(program);
    } catch (const std::exception &) {
        return "";
    }
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return std::to_string(bytes.size()) + ":" + std::to_string(hash);
}

std::size_t taken_of(const std::string &given)
{
    Launch launch({program});
    launch.in_text = given;
    return given.size() - run(launch).in_left.size();
}

#ifndef _WIN32
std::optional<std::string> title_of_a_run()
{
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
}
#endif

Measured measure()
{
    Measured m;
    const auto plain = [&m] {
        const auto start = std::chrono::steady_clock::now();
        const Result r = run(Launch({program}));
        m.plain = PlainRun{r.out,
                           lines_of(r.out),
                           r.exit_status,
                           r.ending,
                           r.err,
                           std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)};
    };
    const auto input = [&m] { m.input_taken = taken_of(input_given); };
#ifdef _WIN32
    plain();
    input();
#else
    // At once, so that a slow program costs the gate one run of it.
    std::thread title([&m] { m.title = title_of_a_run(); });
    std::thread taken(input);
    plain();
    title.join();
    taken.join();
#endif
    return m;
}

// Each field as its size, a newline, its bytes and a newline.
void put(std::ostream &out, const std::string &field)
{
    out << field.size() << '\n' << field << '\n';
}

bool get(std::istream &in, std::string &field)
{
    std::size_t size = 0;
    if (!(in >> size) || in.get() != '\n') {
        return false;
    }
    field.assign(size, '\0');
    return static_cast<bool>(in.read(&field[0], static_cast<std::streamsize>(size))) &&
           in.get() == '\n';
}

void keep(const Measured &m)
{
    std::ostringstream out;
    put(out, fingerprint());
    put(out, m.plain.out);
    put(out, m.plain.err);
    put(out, m.plain.exit_status ? std::to_string(*m.plain.exit_status) : "");
    put(out, m.plain.ending);
    put(out, std::to_string(m.plain.took.count()));
    put(out, m.title ? "=" + *m.title : "");
    put(out, std::to_string(m.input_taken));
    // Whole or not at all: written aside, then put in place.
    const std::string aside = kept_path + ".new";
    {
        std::ofstream file(aside, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) {
            return; // the later tests measure for themselves
        }
    }
    std::remove(kept_path.c_str());
    std::rename(aside.c_str(), kept_path.c_str());
}

std::optional<Measured> kept()
{
    std::ifstream in(kept_path, std::ios::binary);
    std::string print;
    std::string status;
    std::string took;
    std::string title;
    std::string taken;
    Measured m;
    if (!in || !get(in, print) || print.empty() || print != fingerprint() ||
        !get(in, m.plain.out) || !get(in, m.plain.err) || !get(in, status) ||
        !get(in, m.plain.ending) || !get(in, took) || !get(in, title) || !get(in, taken)) {
        return std::nullopt;
    }
    m.plain.lines = lines_of(m.plain.out);
    if (!status.empty()) {
        m.plain.exit_status = std::atoi(status.c_str());
    }
    m.plain.took = std::chrono::milliseconds(std::atoll(took.c_str()));
    if (!title.empty()) {
        m.title = title.substr(1);
    }
    m.input_taken = static_cast<std::size_t>(std::atoll(taken.c_str()));
    return m;
}

std::optional<Measured> &current()
{
    static std::optional<Measured> measured;
    return measured;
}

const Measured &measured()
{
    if (!current()) {
        current() = kept();
    }
    if (!current()) {
        current() = measure();
        keep(*current());
    }
    return *current();
}

} // namespace

const PlainRun &plain_run()
{
    return measured().plain;
}

const PlainRun &plain_run_afresh()
{
    current() = measure();
    keep(*current());
    return current()->plain;
}

std::chrono::milliseconds program_limit()
{
    return std::max(run_limit, 3 * plain_run().took);
}

bool never_ends()
{
    return stopped_at_a_limit(plain_run().ending);
}

std::size_t input_taken(const std::string &given)
{
    return given == input_given ? measured().input_taken : taken_of(given);
}

const std::vector<std::string> &program_lines()
{
    return plain_run().lines;
}

#ifndef _WIN32
const std::optional<std::string> &program_title()
{
    return measured().title;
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
