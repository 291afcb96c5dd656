/*
 * Appends each line of the record with its own open and close, so a line written before a crash
 * stays in the file; an empty path_ turns every write into a no-op.
 */
#include "harness/run_record.h"

#include <cstdio>
#include <cstdlib>

namespace nested_if_test {

namespace {
const char *const variable = "NESTED_IF_RUN_RECORD";
}

RunRecord::RunRecord()
{
    const char *path = std::getenv(variable);
    if (path == nullptr || *path == '\0') {
        return;
    }
    // Copied before the variable is removed, which may invalidate the pointer from getenv.
    path_ = path;
#ifdef _WIN32
    // An empty value makes _putenv remove the variable.
    _putenv("NESTED_IF_RUN_RECORD=");
#else
    unsetenv(variable);
#endif
    write("began");
}

void RunRecord::ended(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    write("ended " + std::to_string(status));
}

void RunRecord::write(const std::string &line)
{
    if (path_.empty()) {
        return;
    }
    // Binary, so that the record reads the same from Windows and POSIX.
    std::FILE *file = std::fopen(path_.c_str(), "ab");
    const bool written = file != nullptr && std::fputs((line + "\n").c_str(), file) >= 0;
    // fclose comes before the check of written, so the file is closed even when fputs failed; its
    // own result counts because buffered text may fail only there.
    if (file == nullptr || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "cannot write \"%s\" to the run's record, %s\n", line.c_str(),
                     path_.c_str());
    }
}

} // namespace nested_if_test
