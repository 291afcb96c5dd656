// The process layer on Windows: CreateProcessW with inheritable handles, and
// a thread that reads stderr while stdout is read.
#include "process.h"
#include "watchdog.h"

#include <atomic>
#include <functional>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <utility>

#include <windows.h>

namespace nested_if_test {

namespace {

[[noreturn]] void fail(const std::string &what)
{
    const DWORD error = GetLastError(); // before anything else can change it
    throw std::runtime_error(what + " failed, error " + std::to_string(error));
}

std::wstring widen(const std::string &utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) {
        fail("MultiByteToWideChar of " + utf8);
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                            size) != size) {
        fail("MultiByteToWideChar of " + utf8);
    }
    return wide;
}

class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(Handle &&other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle &operator=(Handle &&other) noexcept
    {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { reset(); }
    HANDLE get() const { return h_; }
    HANDLE *out()
    {
        reset();
        return &h_;
    }
    void reset()
    {
        if (h_ != nullptr) {
            CloseHandle(h_);
        }
        h_ = nullptr;
    }

  private:
    HANDLE h_ = nullptr;
};

SECURITY_ATTRIBUTES inheritable()
{
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = static_cast<DWORD>(sizeof attributes);
    attributes.bInheritHandle = TRUE;
    return attributes;
}

// A pipe whose write end the child inherits.
void make_pipe(Handle &read_end, Handle &write_end)
{
    SECURITY_ATTRIBUTES attributes = inheritable();
    if (!CreatePipe(read_end.out(), write_end.out(), &attributes, 0) ||
        !SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0)) {
        fail("CreatePipe");
    }
}

// A message-mode named pipe: each WriteFile of the child arrives as one
// message, which one ReadFile returns whole. Its buffer holds one byte, so a
// write waits until the test has read the message before it.
void make_message_pipe(Handle &read_end, Handle &write_end)
{
    static std::atomic<int> count{0};
    const std::wstring name = L"\\\\.\\pipe\\nested_if_test." +
                              std::to_wstring(GetCurrentProcessId()) + L"." +
                              std::to_wstring(count++);
    read_end = Handle(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0,
                                       1, 0, nullptr));
    if (read_end.get() == nullptr) {
        fail("CreateNamedPipeW");
    }
    SECURITY_ATTRIBUTES attributes = inheritable();
    write_end = Handle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &attributes, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (write_end.get() == nullptr) {
        fail("CreateFileW of the pipe");
    }
}

Handle open_for_child(const std::string &path, DWORD access, DWORD creation)
{
    SECURITY_ATTRIBUTES attributes = inheritable();
    Handle file(CreateFileW(widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &attributes, creation, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == nullptr) {
        fail("CreateFileW of " + path);
    }
    return file;
}

// The command line that the child's C runtime splits back into argv.
std::wstring quoted(const std::wstring &arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

std::wstring command_line(const std::vector<std::string> &argv)
{
    std::wstring line;
    for (const std::string &arg : argv) {
        line += (line.empty() ? L"" : L" ") + quoted(widen(arg));
    }
    return line;
}

std::wstring environment_block(const std::vector<std::string> &env)
{
    std::wstring block;
    for (const std::string &entry : env) {
        block += widen(entry) + L'\0';
    }
    // An empty block is still ended by two NULs.
    return block + (env.empty() ? std::wstring(2, L'\0') : std::wstring(1, L'\0'));
}

// Reads until the writer has gone; in message mode, one message a read.
void read_all(HANDLE from, std::string &all, std::vector<std::string> *messages,
              const std::function<void(const std::string &)> &on_read)
{
    std::string buffer(65536, '\0');
    for (;;) {
        DWORD n = 0;
        const BOOL ok =
            ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr);
        if (!ok && GetLastError() != ERROR_MORE_DATA) {
            return; // ERROR_BROKEN_PIPE: the child and its handles are gone
        }
        if (n == 0 && ok) {
            continue; // a zero-length message
        }
        const std::string chunk(buffer.data(), n);
        all += chunk;
        if (messages != nullptr) {
            messages->push_back(chunk);
        }
        if (on_read) {
            on_read(chunk);
        }
    }
}

} // namespace

// Windows starts nothing by a path of MAX_PATH characters or more. It says
// "not found" (2, 3) or "the filename or extension is too long" (206), and
// neither names the limit.
std::string start_failure(const std::string &path, unsigned long error)
{
    std::string text = "CreateProcessW of " + path + " failed, error " + std::to_string(error);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_FILENAME_EXCED_RANGE) {
        // The length of the full path, with its terminating null.
        const DWORD size = GetFullPathNameW(widen(path).c_str(), 0, nullptr, nullptr);
        if (size > MAX_PATH) {
            text += ": the path is " + std::to_string(size - 1) +
                    " characters long, and Windows allows at most MAX_PATH - 1 (" +
                    std::to_string(MAX_PATH - 1) + ")";
        }
    }
    return text;
}

void set_environment(const std::string &name, const std::string &value)
{
    if (!SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str())) {
        fail("SetEnvironmentVariableW");
    }
}

void unset_environment(const std::string &name)
{
    if (!SetEnvironmentVariableW(widen(name).c_str(), nullptr) &&
        GetLastError() != ERROR_ENVVAR_NOT_FOUND) {
        fail("SetEnvironmentVariableW");
    }
}

Result run(const Launch &launch)
{
    Handle out_read;
    Handle out_write;
    switch (launch.out) {
    case Output::pipe:
    case Output::broken_pipe:
        make_pipe(out_read, out_write);
        break;
    case Output::records:
        make_message_pipe(out_read, out_write);
        break;
    case Output::file:
        out_write = open_for_child(launch.out_file, GENERIC_WRITE, CREATE_ALWAYS);
        break;
    case Output::closed:
        break;
    }
    if (launch.out == Output::broken_pipe) {
        out_read.reset();
    }
    Handle err_read;
    Handle err_write;
    if (!launch.err_file.empty()) {
        err_write = open_for_child(launch.err_file, GENERIC_WRITE, CREATE_ALWAYS);
    } else if (launch.err_on_console) {
        err_write = open_for_child("CONOUT$", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    } else if (!launch.err_closed) {
        make_pipe(err_read, err_write);
    }
    Handle in;
    // The parent's own read end of an in_text pipe, to read what is left.
    Handle in_kept;
    if (launch.in_text) {
        Handle in_write;
        SECURITY_ATTRIBUTES attributes = inheritable();
        DWORD written = 0;
        // Small enough for the pipe's buffer: the write never waits.
        if (!CreatePipe(in.out(), in_write.out(), &attributes, 4096) ||
            !SetHandleInformation(in_write.get(), HANDLE_FLAG_INHERIT, 0) ||
            !WriteFile(in_write.get(), launch.in_text->data(),
                       static_cast<DWORD>(launch.in_text->size()), &written, nullptr) ||
            !DuplicateHandle(GetCurrentProcess(), in.get(), GetCurrentProcess(), in_kept.out(), 0,
                             FALSE, DUPLICATE_SAME_ACCESS)) {
            fail("CreatePipe for stdin");
        }
    } else if (!launch.in_closed) {
        in = open_for_child("NUL", GENERIC_READ, OPEN_EXISTING);
    }

    STARTUPINFOW startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.get();
    startup.hStdOutput = out_write.get();
    startup.hStdError = err_write.get();

    std::wstring line = command_line(launch.argv);
    std::wstring env;
    if (launch.env) {
        env = environment_block(*launch.env);
    }
    PROCESS_INFORMATION child{};
    const std::wstring path = widen(launch.argv.at(0));
    // The program and whatever it starts, in a job that ends them all as its
    // last handle closes: when this run returns, or when the test itself is
    // killed (at ctest's timeout, say) and the system closes its handles.
    // Where the system gives no job, the program alone is stopped.
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (job.get() != nullptr) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                     static_cast<DWORD>(sizeof limits))) {
            job.reset();
        }
    }
    const auto create = [&] {
        return CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE,
                              CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED |
                                  (launch.no_console ? DETACHED_PROCESS : 0),
                              launch.env ? env.data() : nullptr, nullptr, &startup, &child);
    };
    // Wine 8, under load, now and then fails to make a 64-bit process with
    // ERROR_INTERNAL_ERROR, a fault of its own: once more, and a second
    // failure stands.
    if (!create() && (GetLastError() != ERROR_INTERNAL_ERROR || !create())) {
        const DWORD error = GetLastError();
        throw std::runtime_error(start_failure(launch.argv.at(0), error));
    }
    const Handle process(child.hProcess);
    const Handle thread(child.hThread);
    if (job.get() != nullptr && !AssignProcessToJobObject(job.get(), process.get())) {
        job.reset();
    }
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        TerminateProcess(process.get(), 1);
        fail("ResumeThread");
    }
    // Only the child holds the write ends now, so the reads end with it.
    out_write.reset();
    err_write.reset();
    in.reset();

    Result result;
    // Its pipes close as it ends, so the reads below end with it too.
    const HANDLE to_stop = process.get();
    const HANDLE job_to_stop = job.get();
    Watchdog watchdog(launch.limit, [to_stop, job_to_stop] {
        if (job_to_stop == nullptr || !TerminateJobObject(job_to_stop, 1)) {
            TerminateProcess(to_stop, 1);
        }
    });
    std::thread err_reader;
    if (err_read.get() != nullptr) {
        err_reader = std::thread([&] { read_all(err_read.get(), result.err, nullptr, {}); });
    }
    if (out_read.get() != nullptr) {
        read_all(out_read.get(), result.out,
                 launch.out == Output::records ? &result.records : nullptr, launch.on_output);
    }
    if (err_reader.joinable()) {
        err_reader.join();
    }
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0) {
        fail("WaitForSingleObject");
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) {
        fail("GetExitCodeProcess");
    }
    result.exit_status = static_cast<int>(code);
    if (in_kept.get() != nullptr) {
        read_all(in_kept.get(), result.in_left, nullptr, {});
    }
    char ending[32];
    std::snprintf(ending, sizeof ending, code > 255 ? "exit code 0x%08lx" : "exit status %lu",
                  static_cast<unsigned long>(code));
    result.ending = ending;
    if (watchdog.done()) {
        result.exit_status.reset();
        result.ending = stopped_ending(launch.limit);
    }
    if (launch.out == Output::file) {
        result.out = read_file(launch.out_file);
    }
    if (!launch.err_file.empty()) {
        result.err = read_file(launch.err_file);
    }
    return result;
}

} // namespace nested_if_test
