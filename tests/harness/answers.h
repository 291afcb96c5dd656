// What a failed test tells the learner, for the report that ctest prints
// after its summary (tests/cmake/report.cmake): a file a test, named after
// the test, in the build's answers folder. A test's answer is the text of its
// first failure made with ADD_FAILURE() or FAIL(), whose message is ours; an
// assertion's message is GoogleTest's dump, so a test that fails with only
// those answers that it failed, and where its output is. A test that starts
// and never ends (stopped at its time limit, or crashed) leaves its first
// line alone, "no answer". A test that passes or skips leaves none.
#ifndef NESTED_IF_TESTS_HARNESS_ANSWERS_H
#define NESTED_IF_TESTS_HARNESS_ANSWERS_H

#include <string>

#include <gtest/gtest.h>

namespace nested_if_test {

// The file name a test's answer goes in: its name, with each character that
// a file name may not hold on Windows (the '/' of a parameterised test's
// name among them) made '_'. report.cmake names ctest's tests the same way.
std::string answer_file_name(const std::string &test_name);

// The answer in a failure's message, or "" where the message is an
// assertion's own.
std::string answer_in(const std::string &message);

// Writes each test's answer into <folder>, once the test ends. The folder is
// emptied when the test <first> starts, the one that every other test of a
// run waits for.
class AnswerWriter : public testing::EmptyTestEventListener {
  public:
    AnswerWriter(std::string folder, std::string first);
    void OnTestStart(const testing::TestInfo &test) override;
    void OnTestPartResult(const testing::TestPartResult &result) override;
    void OnTestEnd(const testing::TestInfo &test) override;

  private:
    std::string path(const testing::TestInfo &test) const;

    std::string folder_;
    std::string first_;
    std::string answer_;
};

} // namespace nested_if_test

#endif
