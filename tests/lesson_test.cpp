// The lesson itself: main.cpp holds a = 100 and b = 200, so both tests hold
// and the program writes its confirmation line. Lesson.BothTestsHold runs
// last, so that after an edit of main.cpp (a = 99, say) its report is the
// last thing on the screen; the other tests check the program with whatever
// values it has.
#include <cstddef>
#include <ostream>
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

// What the plain run showed besides the lines, and the title that the README
// names (on POSIX, where a run in a pty shows the title).
Behaviour behaviour()
{
    Behaviour b;
    b.exit_status = plain_run().exit_status;
    b.ending = plain_run().ending;
    b.err = plain_run().err;
    // A program that never ends says no more in another run.
    if (never_ends()) {
        return b;
    }
    b.reads_input = input_taken("100\n") != 0;
#ifndef _WIN32
    const auto named = title_named(read_file(NESTED_IF_README));
    if (named) {
        b.title = program_title();
        b.lesson_title = named->first;
    }
#endif
    return b;
}

TEST(Lesson, BothTestsHold)
{
    const std::string report = lesson_report(program_lines(), behaviour());
    if (!report.empty()) {
        ADD_FAILURE() << "\n" << report;
    }
}

} // namespace
} // namespace nested_if_test
