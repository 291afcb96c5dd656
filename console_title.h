// SetConsoleTitleA, on every platform: the real one on Windows, our own elsewhere.
#ifndef NESTED_IF_CONSOLE_TITLE_H
#define NESTED_IF_CONSOLE_TITLE_H

#ifdef _WIN32
#include <windows.h>
#else
#include <string>

// Sets the title of the controlling terminal. Returns non-zero on success and
// 0 on failure, as the Windows call does. It writes nothing, and returns 0,
// with no controlling terminal, from a background job, or when the terminal
// cannot take the title at once. Control characters in the title are dropped.
int SetConsoleTitleA(const char *title);

// The title as it is sent to the terminal: without control characters.
std::string printable_title(const char *title);
#endif

#endif
