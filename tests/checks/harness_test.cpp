// The harness itself: a result that the harness gets wrong would pass every
// test that relies on it, so its matchers and run() are checked against
// results known beforehand.
#include <optional>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/process.h"

namespace nested_if_test {
namespace {

const std::string probe = NESTED_IF_PROBE;

Result ended(std::optional<int> status, const std::string &ending)
{
    Result r;
    r.exit_status = status;
    r.ending = ending;
    return r;
}

TEST(Harness, ExitedWithAcceptsOnlyThatStatus)
{
    EXPECT_THAT(ended(0, "exit status 0"), ExitedWith(0));
    EXPECT_THAT(ended(1, "exit status 1"), testing::Not(ExitedWith(0)));
    EXPECT_THAT(ended(0, "exit status 0"), testing::Not(ExitedWith(1)));
    // Died of a signal, or never ran: no exit status at all.
    EXPECT_THAT(ended(std::nullopt, "killed by signal 9"), testing::Not(ExitedWith(0)));
    EXPECT_THAT(ended(std::nullopt, ""), testing::Not(ExitedWith(0)));
}

// How a run ended, as the gate and the lesson's report say it: a crash by
// its signal's name, a program stopped at the limit by the limit.
TEST(Harness, SaysHowARunEndedInOneSentence)
{
#ifndef _WIN32
    const Result aborted = run(Launch({"/bin/sh", "-c", "kill -ABRT $$"}));
    EXPECT_THAT(aborted.ending, testing::StartsWith("signal SIGABRT ("));
    EXPECT_THAT(how_it_ended(aborted.exit_status, aborted.ending),
                testing::StartsWith("The program was stopped by signal SIGABRT ("));
#endif
    EXPECT_EQ(how_it_ended(std::nullopt, stopped_ending(std::chrono::milliseconds(5000))),
              "The program was still running after 5 s, so the tests stopped it.");
    EXPECT_EQ(how_it_ended(3, "exit status 3"), "The program exited with status 3.");
}

struct ProbeCase {
    const char *name;
    int status;
};

void PrintTo(const ProbeCase &c, std::ostream *os)
{
    *os << c.name;
}

class HarnessRun : public testing::TestWithParam<ProbeCase> {};

TEST_P(HarnessRun, GivesTheProgramsStatusAndOutput)
{
    const ProbeCase &c = GetParam();
    const std::string status = std::to_string(c.status);
    const Result r = run(Launch({probe, status, "out " + status, "err " + status}));
    EXPECT_THAT(r, ExitedWith(c.status));
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(r.out, "out " + status);
    EXPECT_EQ(r.err, "err " + status);
}

const ProbeCase probe_cases[] = {
    {"status_0", 0},
    {"status_1", 1},
    {"status_3", 3},
    {"status_255", 255},
};

INSTANTIATE_TEST_SUITE_P(Cases, HarnessRun, testing::ValuesIn(probe_cases), ByName());

// A program that never ends is stopped at its limit, and its result says so
// and has no exit status, with what it wrote by then; one that ends in time
// is left to end. The limit leaves Wine, under load, time to start it.
TEST(Harness, StopsAProgramThatNeverEndsAtItsLimit)
{
    Launch never({probe, "never", "out", "err"});
#ifdef _WIN32
    never.limit = std::chrono::milliseconds(3000);
#else
    never.limit = std::chrono::milliseconds(300);
#endif
    const Result stopped = run(never);
    EXPECT_EQ(stopped.exit_status, std::nullopt) << stopped.ending;
    EXPECT_EQ(stopped.ending, stopped_ending(never.limit));
    EXPECT_EQ(stopped.out, "out");
    EXPECT_EQ(stopped.err, "err");
    EXPECT_THAT(run(Launch({probe, "3"})), ExitedWith(3));

    EXPECT_EQ(stopped_ending(std::chrono::milliseconds(300)),
              "being stopped by the test: it was still running after 300 ms");
    EXPECT_EQ(stopped_ending(std::chrono::milliseconds(5000)),
              "being stopped by the test: it was still running after 5 s");
}

#ifdef _WIN32
// A program that Windows cannot find because its path is too long is named as
// such, with the limit; one that is not there at all is not.
TEST(Harness, NamesMaxPathWhenAProgramsPathIsTooLong)
{
    TempDir dir;
    const std::string folder(100, 'd');
    const std::string deep = dir.path() + "\\" + folder + "\\" + folder + "\\" + folder + ".exe";
    EXPECT_THAT([&] { run(Launch({deep})); },
                testing::ThrowsMessage<std::runtime_error>(testing::AllOf(
                    testing::HasSubstr("characters long"), testing::HasSubstr("MAX_PATH"))));
    EXPECT_THAT(
        [&] { run(Launch({dir.file("absent.exe")})); },
        testing::ThrowsMessage<std::runtime_error>(testing::Not(testing::HasSubstr("MAX_PATH"))));
}

// Each answer that Windows may give for a path too long names the limit: Wine
// says "not found", Windows may say "too long" (206). Other failures, and a
// short path, do not.
struct StartFailureCase {
    const char *name;
    unsigned long error;
    bool deep;
    bool names_the_limit;
};

void PrintTo(const StartFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartFailure : public testing::TestWithParam<StartFailureCase> {};

TEST_P(StartFailure, NamesMaxPathOnlyForAPathTooLong)
{
    const StartFailureCase &c = GetParam();
    const std::string folder(100, 'd');
    const std::string path =
        c.deep ? "C:\\" + folder + "\\" + folder + "\\" + folder + ".exe" : "C:\\absent.exe";
    const std::string text = start_failure(path, c.error);
    EXPECT_THAT(text, testing::HasSubstr("error " + std::to_string(c.error)));
    if (c.names_the_limit) {
        EXPECT_THAT(text, testing::HasSubstr("the path is 309 characters long"));
        EXPECT_THAT(text, testing::HasSubstr("MAX_PATH - 1 (259)"));
    } else {
        EXPECT_THAT(text, testing::Not(testing::HasSubstr("MAX_PATH")));
    }
}

const StartFailureCase start_failure_cases[] = {
    {"file_not_found", 2, true, true},         {"path_not_found", 3, true, true},
    {"filename_exced_range", 206, true, true}, {"access_denied", 5, true, false},
    {"short_path_not_found", 2, false, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartFailure, testing::ValuesIn(start_failure_cases), ByName());
#endif

} // namespace
} // namespace nested_if_test
