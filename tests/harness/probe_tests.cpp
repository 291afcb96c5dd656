// A GoogleTest program whose verdicts are known beforehand, one of each kind.
// Not a test of the project: the harness tests run it case by case, to see
// that a failing case arrives as a failure and a skipped one as a skip.
#include <cstdlib>

#include <gtest/gtest.h>

TEST(Probe, Passes)
{
    SUCCEED();
}

TEST(Probe, Fails)
{
    FAIL() << "this case fails, as it should";
}

TEST(Probe, Skips)
{
    GTEST_SKIP() << "this case skips, as it should";
}

TEST(Probe, FailsAnAssertion)
{
    EXPECT_EQ(1, 2) << "an assertion's own message";
}

TEST(Probe, FailsTwice)
{
    ADD_FAILURE() << "the first failure\n\nwith detail";
    ADD_FAILURE() << "the second failure";
}

TEST(Probe, Aborts)
{
    std::abort();
}

// Passes where the program keeps its run's record to itself: under
// run_apart.sh --record, nothing it starts may find the record's name.
TEST(Probe, KeepsItsRunRecordToItself)
{
    const char *record = std::getenv("NESTED_IF_RUN_RECORD");
    EXPECT_EQ(record, nullptr) << "NESTED_IF_RUN_RECORD is still " << record;
}
