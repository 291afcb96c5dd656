// The console on Windows: the program sets the title of the console it shares
// with whoever started it, here the test, and writes its diagnostic there in
// the console's own language.
#include <algorithm>
#include <chrono>
#include <cwchar>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
// After <windows.h>, whose types it uses.
#include <tlhelp32.h>

#include "harness/process.h"
#include "program.h"

namespace nested_if_test {
namespace {

const char *const no_console = "the tests have no console: start them in a console window, or "
                               "under Wine from a terminal";

// The process that started this one, and waits for it: ctest, or under Wine
// its start.exe. 0 when it cannot be told.
DWORD parent_process_id()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = static_cast<DWORD>(sizeof entry);
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more != FALSE;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return parent;
}

// ctest starts every test with no creation flags, so on Windows they all share
// ctest's console, and tests run side by side would set and read one title.
// Where a process other than this one and the one that started it shares its
// console, the tests take a console of their own. Standard handles that are
// not the console's (ctest's pipes) stay as they were; the C runtime's stdout
// keeps writing to them anyway. Under Wine every test already has a terminal,
// and so a console, of its own.
class ConsoleOfItsOwn : public testing::Environment {
  public:
    void SetUp() override
    {
        DWORD ids[64] = {};
        const DWORD count = GetConsoleProcessList(ids, 64);
        if (count == 0) {
            return; // no console
        }
        bool shared = count > 64; // more than fit, and so others
        const DWORD parent = parent_process_id();
        for (DWORD i = 0; i < count && i < 64; ++i) {
            shared = shared || (ids[i] != GetCurrentProcessId() && ids[i] != parent);
        }
        if (!shared) {
            return;
        }
        const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        HANDLE kept[3] = {};
        bool on_console[3] = {};
        for (int i = 0; i < 3; ++i) {
            kept[i] = GetStdHandle(streams[i]);
            DWORD mode = 0;
            on_console[i] = GetConsoleMode(kept[i], &mode) != 0;
        }
        ASSERT_TRUE(FreeConsole()) << "FreeConsole failed, error " << GetLastError();
        ASSERT_TRUE(AllocConsole()) << "AllocConsole failed, error " << GetLastError();
        for (int i = 0; i < 3; ++i) {
            if (!on_console[i]) {
                SetStdHandle(streams[i], kept[i]);
            }
        }
    }
};

testing::Environment *const own_console = testing::AddGlobalTestEnvironment(new ConsoleOfItsOwn);

// A program that waits for a key on the console (_getch(), system("pause"))
// would wait out the harness's limit in every test here, with nothing said.
// So its runs here are held to a bound from its run with no console, and one
// stopped there says why.
struct BareRun {
    Result result;
    std::chrono::milliseconds took{};
};

const BareRun &bare_run()
{
    static const BareRun bare = [] {
        Launch launch({program});
        launch.no_console = true;
        const auto start = std::chrono::steady_clock::now();
        BareRun b{run(launch), {}};
        b.took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        return b;
    }();
    return bare;
}

Result run_on_console(Launch launch)
{
    const BareRun &bare = bare_run();
    // Starting a program, under Wine most of all, takes a while that load
    // stretches: room for that, and never past the harness's own limit.
    launch.limit = std::min(run_limit, bare.took * 4 + std::chrono::milliseconds(5000));
    const bool bounded = launch.limit < run_limit && bare.result.exit_status.has_value();
    Result r = run(launch);
    if (bounded && r.ending == stopped_ending(launch.limit)) {
        ADD_FAILURE() << "With a console the program was still running after "
                      << launch.limit.count() << " ms, where with none it ended in "
                      << bare.took.count() << " ms: it waits for something only a console "
                      << "gives, such as a key (_getch(), system(\"pause\")).";
    }
    return r;
}

std::string console_title()
{
    char text[1024] = {};
    const DWORD length = GetConsoleTitleA(text, static_cast<DWORD>(sizeof text));
    return std::string(text, length);
}

struct TitleCase {
    const char *name;
    Output out;
};

void PrintTo(const TitleCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConsoleTitle : public testing::TestWithParam<TitleCase> {};

// The title that a plain run of the program leaves in the console, from
// "nested_if test": what the other runs are held to.
std::string title_of_a_plain_run()
{
    SetConsoleTitleA("nested_if test");
    run_on_console(Launch({program}));
    return console_title();
}

// Wherever stdout goes, the title is the console's, and the one it sets.
TEST_P(ConsoleTitle, IsSetInTheConsoleTheProgramShares)
{
    NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_CONSOLE);
    NESTED_IF_SKIP_FOR(SetConsoleTitleA("nested_if test") ? "" : no_console);
    ASSERT_EQ(console_title(), "nested_if test");
    const std::string title = title_of_a_plain_run();
    SetConsoleTitleA("nested_if test");

    TempDir dir;
    Launch launch({program});
    launch.out = GetParam().out;
    launch.out_file = dir.file("out");
    const Result r = run_on_console(launch);
    EXPECT_THAT(r, ExitedWith(bare_run().result.exit_status));
    EXPECT_EQ(console_title(), title);
}

INSTANTIATE_TEST_SUITE_P(Stdout, ConsoleTitle,
                         testing::Values(TitleCase{"to_a_pipe", Output::pipe},
                                         TitleCase{"to_a_file", Output::file}),
                         ByName());

// Before anything is written: on a pipe of records each write waits until the
// one before it has been read, so the program cannot get further meanwhile.
TEST(ConsoleTitle, IsSetBeforeTheFirstLine)
{
    NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_CONSOLE);
    NESTED_IF_SKIP_FOR(SetConsoleTitleA("nested_if test") ? "" : no_console);
    const std::string title = title_of_a_plain_run();
    SetConsoleTitleA("nested_if test");
    Launch launch({program});
    launch.out = Output::records;
    std::string title_at_first_line;
    launch.on_output = [&](const std::string &) {
        if (title_at_first_line.empty()) {
            title_at_first_line = console_title();
        }
    };
    const Result r = run_on_console(launch);
    EXPECT_THAT(r, ExitedWith(bare_run().result.exit_status));
    EXPECT_EQ(title_at_first_line, title);
}

// What the system says about a pipe whose reader has gone, in its language.
std::wstring pipe_closed_text()
{
    wchar_t text[512] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, ERROR_NO_DATA, 0, text, 512, nullptr);
    while (length > 0 && std::wcschr(L" \r\n", text[length - 1]) != nullptr) {
        --length;
    }
    return std::wstring(text, length);
}

std::wstring widen(const std::string &ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::string utf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

// The diagnostic is only as readable as the system's text in it: in English
// every code page shows it alike, so the test needs a language that is not.
void expect_a_language_that_shows_code_pages(const std::wstring &text)
{
#ifdef NESTED_IF_IN_RUSSIAN
    EXPECT_NE(text.find_first_of(L"\x0410\x0430\x041a\x043a\x043d\x043e"), std::wstring::npos)
        << "the system's text is not in Russian: " << utf8(text);
#else
    (void)text;
#endif
}

class ConsoleLanguage : public testing::Test {
  protected:
    void SetUp() override
    {
        NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_LANGUAGE);
        expect_a_language_that_shows_code_pages(pipe_closed_text());
    }
};

// The console shows the line as the system words it, whatever the console's
// code page: read back from the console itself.
TEST_F(ConsoleLanguage, TheDiagnosticReadsOnTheConsole)
{
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO before{};
    NESTED_IF_SKIP_FOR(console != INVALID_HANDLE_VALUE &&
                               GetConsoleScreenBufferInfo(console, &before)
                           ? ""
                           : no_console);

    Launch launch({program});
    launch.out = Output::broken_pipe;
    launch.err_on_console = true;
    const Result r = run_on_console(launch);
    EXPECT_THAT(r, ExitedWith(1));

    CONSOLE_SCREEN_BUFFER_INFO after{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &after));
    const int cells = (after.dwCursorPosition.Y - before.dwCursorPosition.Y) * before.dwSize.X +
                      after.dwCursorPosition.X - before.dwCursorPosition.X;
    ASSERT_GE(cells, 0);
    std::wstring shown(static_cast<std::size_t>(cells), L' ');
    DWORD cells_read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console, shown.data(), static_cast<DWORD>(cells),
                                            before.dwCursorPosition, &cells_read));
    CloseHandle(console);
    shown.resize(cells_read);
    shown.erase(shown.find_last_not_of(L' ') + 1);
    const std::wstring line = widen(diagnostic_prefix) + pipe_closed_text();
    EXPECT_EQ(utf8(shown), utf8(line));

    // The line is ended: whatever comes next starts at the first column of
    // the row after the line's last one.
    const int width = before.dwSize.X;
    const int last_row = before.dwCursorPosition.Y +
                         (before.dwCursorPosition.X + static_cast<int>(line.size()) - 1) / width;
    EXPECT_EQ(after.dwCursorPosition.X, 0) << "the cursor is left on the line";
    EXPECT_EQ(after.dwCursorPosition.Y, last_row + 1) << "the cursor is not on the next row";
}

// Elsewhere the line is UTF-8, whatever the code pages say.
TEST_F(ConsoleLanguage, TheDiagnosticInAFileIsUtf8)
{
    TempDir dir;
    Launch launch({program});
    launch.out = Output::broken_pipe;
    launch.err_file = dir.file("err");
    const Result r = run_on_console(launch);
    EXPECT_THAT(r, ExitedWith(1));
    EXPECT_EQ(r.err, diagnostic_prefix + utf8(pipe_closed_text()) + line_end);
}

} // namespace
} // namespace nested_if_test
