#include "harness/answers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace nested_if_test {

std::string answer_file_name(const std::string &test_name)
{
    std::string name = test_name;
    for (char &c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain) {
            c = '_';
        }
    }
    return name + ".txt";
}

std::string answer_in(const std::string &message)
{
    // GoogleTest's own text for ADD_FAILURE() and FAIL(), before what the
    // test streamed into it.
    const std::string ours = "Failed\n";
    if (message.compare(0, ours.size(), ours) != 0) {
        return "";
    }
    return message.substr(ours.size());
}

AnswerWriter::AnswerWriter(std::string folder, std::string first)
    : folder_(std::move(folder)), first_(std::move(first))
{
}

std::string AnswerWriter::path(const testing::TestInfo &test) const
{
    return folder_ + "/" +
           answer_file_name(std::string(test.test_suite_name()) + "." + test.name());
}

void AnswerWriter::OnTestStart(const testing::TestInfo &test)
{
    answer_.clear();
    // Every other test of a run waits for the first, so its start is the
    // run's: the answers of an earlier run go.
    std::error_code ignored;
    const bool first = std::string(test.test_suite_name()) + "." + test.name() == first_;
    if (first) {
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::create_directories(folder_, ignored);
    if (first) {
        // When the run began, for the report to tell this run's list of
        // failed tests from an earlier one's.
        std::ofstream(folder_ + "/run", std::ios::binary);
    }
    std::ofstream(path(test), std::ios::binary) << "no answer\n";
}

void AnswerWriter::OnTestPartResult(const testing::TestPartResult &result)
{
    if (result.failed() && answer_.empty()) {
        answer_ = answer_in(result.message());
    }
}

void AnswerWriter::OnTestEnd(const testing::TestInfo &test)
{
    if (!test.result()->Failed()) {
        std::remove(path(test).c_str());
        return;
    }
    std::ofstream(path(test), std::ios::binary) << "failed\n" << answer_;
}

} // namespace nested_if_test
