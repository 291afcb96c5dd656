// What the program writes to stdout, whatever it is started with.
#include <cstddef>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/process.h"
#include "lesson_report.h"
#include "program.h"
#include "variants.h"

namespace nested_if_test {
namespace {

// The first test of a run, which every other one waits for: the program
// starts and ends by itself, as every test that runs it needs. What it should
// write, and with which exit status, is for the tests after it to say, each
// against what its plain run shows, so that a learner's edit of main.cpp
// leaves them all to run, and the lesson's report, which says how the program
// differs from the lesson's, last.
TEST(Program, RunsToItsEnd)
{
    const PlainRun &plain = plain_run_afresh();
    if (!plain.exit_status) {
        ADD_FAILURE() << how_it_ended(plain.exit_status, plain.ending)
                      << "\nThe lesson's program exits at once. The tests that run it again wait "
                         "for one\nthat ends by itself, so they do not run.";
    }
}

// The line end the platform's text mode writes, as C++ source spells it.
#ifdef _WIN32
const char *const line_end_spelled = "\\r\\n";
#else
const char *const line_end_spelled = "\\n";
#endif

// The program writes exactly the lines that the nested test calls for with
// the values its own value lines show, and nothing else.
TEST(Output, IsExactlyItsLines)
{
    const PlainRun &plain = plain_run();
    const std::optional<long long> a = value_shown(plain.lines, 'a');
    const std::optional<long long> b = value_shown(plain.lines, 'b');
    if (!a || !b) {
        ADD_FAILURE() << "The program writes no line \"" << value_label(a ? 'b' : 'a')
                      << "N\" with a number N,\nso the lines its values call for are not known.\n\n"
                      << table(side_by_side(plain.lines, lesson_lines),
                               "The program wrote:", "The lesson writes:");
        return;
    }
    const std::vector<std::string> expected = lines_for(*a, *b);
    if (plain.lines != expected) {
        ADD_FAILURE() << "The program writes other lines than the nested test calls for with\na = "
                      << *a << " and b = " << *b << ", the values its value lines show.\n\n"
                      << table(side_by_side(plain.lines, expected),
                               "The program wrote:", "The lesson's nested test writes:");
    } else if (plain.out != joined(expected)) {
        ADD_FAILURE() << "The program writes the lines that the nested test calls for, but not "
                         "each\nended by one "
                      << line_end_spelled << ", with nothing after the last line.\n\n"
                      << "It wrote: " << testing::PrintToString(plain.out);
    }
}

// The program reads no input: given a pipe that holds a line, it leaves the
// line there. Every other test gives it an empty input, on which a program
// that does read would end as well, so this is the one that tells.
TEST(Input, IsNeverRead)
{
    const std::string given = "100\n";
    const std::size_t taken = input_taken(given);
    if (taken != 0) {
        ADD_FAILURE() << "The program reads its input (std::cin, say): of the line \"100\" on its "
                         "standard input it took "
                      << taken << " of " << given.size()
                      << " bytes. The lesson's program never reads its input.";
    }
}

struct StartCase {
    const char *name;
    const char *how; // "Started <how>, the program ..."
    std::function<void(Launch &)> setup;
};

void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartedAnyWay : public testing::TestWithParam<StartCase> {};

// Nothing the program is started with changes what it writes. On POSIX each
// case runs with no controlling terminal, so the title cannot be set; the
// tests in a real terminal cover the other side.
TEST_P(StartedAnyWay, WritesTheSameLinesAndExitsZero)
{
    TempDir dir;
    Launch launch({program});
    launch.out_file = dir.file("out");
    launch.limit = program_limit();
    GetParam().setup(launch);
    const Result r = run(launch);
    const PlainRun &plain = plain_run();
    const std::string started = std::string("Started ") + GetParam().how + ",\nthe program ";
    if (r.out != plain.out) {
        ADD_FAILURE() << started << "writes other lines than when it is started plainly.\n\n"
                      << table(side_by_side(lines_of(r.out), plain.lines),
                               "Started so, it wrote:", "Started plainly, it wrote:");
    }
    if (r.err != plain.err) {
        ADD_FAILURE() << started
                      << "writes other text on stderr than when it is started "
                         "plainly.\n\nStarted so: "
                      << testing::PrintToString(r.err)
                      << "\nStarted plainly: " << testing::PrintToString(plain.err);
    }
    if (r.exit_status != plain.exit_status || r.ending != plain.ending) {
        ADD_FAILURE() << started << "ends with " << r.ending << ";\nstarted plainly, it ends with "
                      << plain.ending << ".";
    }
}

// Windows takes a command line of at most 32767 characters.
#ifdef _WIN32
constexpr std::size_t long_argument_count = 30;
#else
constexpr std::size_t long_argument_count = 500;
#endif

void add_args(Launch &l, std::vector<std::string> args)
{
    l.argv.insert(l.argv.end(), args.begin(), args.end());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartedAnyWay,
    testing::Values(
        StartCase{"one_argument", "with one argument", [](Launch &l) { add_args(l, {"x"}); }},
        StartCase{"options", "with the options --help, -v and --version",
                  [](Launch &l) {
                      add_args(l, {"--help", "-v", "--version"});
                  }},
        StartCase{"empty_argument", "with an empty argument", [](Launch &l) { add_args(l, {""}); }},
        StartCase{"spaces_and_quotes", "with arguments that hold blanks and quotes",
                  [](Launch &l) {
                      add_args(l, {"a b", "'\"", "100 200"});
                  }},
        StartCase{"control_and_non_ascii",
                  "with arguments that hold control and non-ASCII characters",
                  [](Launch &l) {
                      add_args(l, {"\x1b]0;x\a", "\xc3\xa9t\xc3\xa9", "\xff"});
                  }},
        StartCase{"many_long_arguments", "with many long arguments",
                  [](Launch &l) {
                      add_args(
                          l, std::vector<std::string>(long_argument_count, std::string(1000, 'x')));
                  }},
        StartCase{"empty_environment", "with an empty environment",
                  [](Launch &l) { l.env = std::vector<std::string>{}; }},
        StartCase{"odd_environment", "with odd environment variables",
                  [](Launch &l) {
                      l.env = std::vector<std::string>{"TERM=", "LANG=xx_XX.bogus", "LC_ALL=C",
                                                       "COLUMNS=-1", "PATH="};
                  }},
        StartCase{"stdin_closed", "with its standard input closed",
                  [](Launch &l) { l.in_closed = true; }},
        StartCase{"stdout_to_a_file", "with its standard output on a file",
                  [](Launch &l) { l.out = Output::file; }},
        StartCase{"everything_at_once",
                  "with arguments, no environment, stdin closed and stdout on a file",
                  [](Launch &l) {
                      add_args(l, {"--", "x"});
                      l.env = std::vector<std::string>{};
                      l.in_closed = true;
                      l.out = Output::file;
                  }}),
    ByName());

// A reader at the other end sees every line once it is complete: each write
// arrives as a record of its own, so two lines held back and written together
// would show as one record. Without std::endl the three lines arrive as one,
// at exit: on Linux, and under Wine's msvcrt too.
TEST(Output, WritesEachLineAsSoonAsItEnds)
{
    NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_RECORDS);
    Launch launch({program});
    launch.out = Output::records;
    launch.limit = program_limit();
    const Result r = run(launch);
    // The plain run's lines, each in one write. How they end is
    // Output.IsExactlyItsLines' to tell.
    const std::vector<std::string> expected = pieces_of(plain_run().out);
    const std::string counts = std::to_string(expected.size()) + " lines reached a reader\nin " +
                               std::to_string(r.records.size()) +
                               (r.records.size() == 1 ? " write" : " writes");
    if (r.records != expected && r.out == plain_run().out) {
        if (r.records.size() < expected.size()) {
            ADD_FAILURE() << "The program does not write each line as it ends: its " << counts
                          << " (std::endl ends a line and flushes it; \"\\n\" does not flush).";
        } else {
            ADD_FAILURE() << "The program writes its lines in pieces: its " << counts
                          << ", not one write for each line as it ends (std::endl).";
        }
    } else if (r.records != expected) {
        ADD_FAILURE() << "Written to a reader that takes each write as it comes, the program "
                         "writes other\nlines than when it is started plainly.\n\n"
                      << table(side_by_side(lines_of(r.out), program_lines()),
                               "To that reader it wrote:", "Started plainly, it wrote:");
    }
    if (r.exit_status != plain_run().exit_status || r.ending != plain_run().ending) {
        ADD_FAILURE() << "Written to a reader that takes each write as it comes, the program ends "
                         "with\n"
                      << r.ending << "; started plainly, it ends with " << plain_run().ending
                      << ".";
    }
}

// The runs of the copies of main.cpp, one for each pair of values, at once
// where the platform allows: a slow program costs one run of it, not one a
// pair. The values reach each run through its own environment.
std::vector<Result> runs_of_the_copies()
{
    std::vector<Result> results;
    results.reserve(std::size(variants));
#ifdef _WIN32
    for (const Variant &v : variants) {
        results.push_back(run_copy(v));
    }
#else
    std::vector<std::future<Result>> runs;
    runs.reserve(std::size(variants));
    for (const Variant &v : variants) {
        Launch launch({NESTED_IF_COPY});
        launch.env = environment();
        launch.env->push_back("NESTED_IF_A=" + std::to_string(v.a));
        launch.env->push_back("NESTED_IF_B=" + std::to_string(v.b));
        launch.limit = program_limit();
        runs.push_back(std::async(std::launch::async, [launch] { return run(launch); }));
    }
    for (std::future<Result> &r : runs) {
        results.push_back(r.get());
    }
#endif
    return results;
}

// The copy of main.cpp that the tests run with other values can be made from
// this main.cpp: run with none, it writes what the program writes, and it
// takes each pair of values that main.cpp's types hold. Where it cannot be
// made, or holds none of them, this test and those that run it skip, saying
// why: the program may still do the lesson's work.
TEST(Copies, TakeOtherValues)
{
    if (never_ends()) {
        GTEST_SKIP() << never_ends_skip;
    }
    std::string none_held;
    const std::vector<Result> results = runs_of_the_copies();
    for (std::size_t at = 0; at < results.size(); ++at) {
        const Variant &v = variants[at];
        const Result &r = results[at];
        if (not_held(r)) {
            // The first, the lesson's own values, says it best.
            if (none_held.empty()) {
                none_held = why_unmade(r, v);
            }
            continue;
        }
        if (unmade(r)) {
            GTEST_SKIP() << why_unmade(r, v);
        }
        none_held.clear();
        break;
    }
    if (!none_held.empty()) {
        GTEST_SKIP() << "None of the tests' values can be given to the copy of main.cpp. "
                     << none_held;
    }
    const Result own = run_copy_without_values();
    if (lines_of(own.out) != plain_run().lines || own.exit_status != plain_run().exit_status) {
        ADD_FAILURE() << "Given no values, the tests' copy of main.cpp writes otherwise than the "
                         "program, so it is not main.cpp with a and b set.";
    }
}

// How a copy's lines differ from those that the lesson's nested test writes
// with its values, in words, one for each line that differs.
std::vector<std::string> differences(const std::vector<std::string> &written,
                                     const std::vector<std::string> &expected)
{
    std::vector<std::string> words;
    for (const Row &row : side_by_side(written, expected)) {
        if (row.written == row.expected) {
            continue;
        }
        if (!row.expected) {
            words.push_back("wrote \"" + *row.written + "\", which the lesson does not");
        } else if (!row.written) {
            words.push_back("did not write \"" + *row.expected + "\", which the lesson does");
        } else {
            words.push_back("wrote \"" + *row.written + "\" where the lesson writes \"" +
                            *row.expected + "\"");
        }
    }
    return words;
}

// The same main.cpp, built with other values: the confirmation needs both
// tests to hold, and the value lines always show what a and b hold. One test
// over all the copies, so that an edit of the nested test is one report of
// which values now give which lines.
TEST(NestedTest, ConfirmsOnlyWhenAIs100AndBIs200)
{
    if (never_ends()) {
        GTEST_SKIP() << never_ends_skip;
    }
    std::string report;
    std::size_t held = 0;
    const std::vector<Result> results = runs_of_the_copies();
    for (std::size_t at = 0; at < results.size(); ++at) {
        const Variant &v = variants[at];
        const Result &r = results[at];
        if (not_held(r)) {
            continue;
        }
        if (unmade(r)) {
            GTEST_SKIP() << copy_unmade;
        }
        ++held;
        std::vector<std::string> words = differences(lines_of(r.out), lines_for(v.a, v.b));
        if (r.out != joined(lines_of(r.out))) {
            words.push_back("did not end each line with the platform's line end");
        }
        if (r.err != plain_run().err) {
            words.push_back("wrote to stderr: " + testing::PrintToString(r.err));
        }
        if (r.exit_status != plain_run().exit_status) {
            words.push_back("ended with " + r.ending + ", main.cpp's own program with " +
                            plain_run().ending);
        }
        const std::string values = "a = " + std::to_string(v.a) + ", b = " + std::to_string(v.b);
        // A few lines for each pair, however much the program writes.
        constexpr std::size_t most = 3;
        if (words.size() > most) {
            const std::size_t more = words.size() - (most - 1);
            words.resize(most - 1);
            words.push_back("and " + std::to_string(more) + " more differences");
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            report +=
                (i == 0 ? values + ": " : std::string(values.size() + 2, ' ')) + words[i] + "\n";
        }
    }
    if (held == 0) {
        GTEST_SKIP() << copy_unmade;
    }
    if (!report.empty()) {
        ADD_FAILURE() << "Built with other values, main.cpp writes other lines than the lesson's "
                         "nested test.\n\n"
                      << report
                      << "The confirmation line needs a to be 100 and b to be 200; the value lines "
                         "come\nwhatever the tests gave, and nothing else is written.\n";
    }
}

} // namespace
} // namespace nested_if_test
