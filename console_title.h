// SetConsoleTitleA, on every platform: the real one on Windows, our own
// elsewhere (console_title_posix.cpp; docs/design.md says how it behaves).
#ifndef NESTED_IF_CONSOLE_TITLE_H
#define NESTED_IF_CONSOLE_TITLE_H

#ifdef _WIN32
#include <windows.h>
#else
// Sets the title of the controlling terminal. Returns non-zero on success and
// 0 on failure, as the Windows call does.
int SetConsoleTitleA(const char *title);
#endif

#endif
