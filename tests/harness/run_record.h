// A test program's own record of its run, for tests/harness/run_apart.sh,
// which runs the Windows tests under Wine: "began" as the program starts, and
// "ended N" once it has written all it writes and returns N. Wine now and
// then fails on its own, before a program starts or after it has ended; the
// record tells those failures from the program's by what the program did,
// where Wine's exit status and output cannot. (GoogleTest's own
// TEST_PREMATURE_EXIT_FILE tells only that a run did not end, not its status
// nor whether it began.)
// The file is the one NESTED_IF_RUN_RECORD names; without it, nothing is
// written. The variable leaves the environment as the record is opened, so
// that no program the tests start writes into the test's record.
#ifndef NESTED_IF_TESTS_HARNESS_RUN_RECORD_H
#define NESTED_IF_TESTS_HARNESS_RUN_RECORD_H

#include <string>

namespace nested_if_test {

class RunRecord {
  public:
    // Writes "began".
    RunRecord();
    // Flushes stdout and stderr, then writes "ended <status>".
    void ended(int status);

  private:
    void write(const std::string &line);

    std::string path_;
};

} // namespace nested_if_test

#endif
