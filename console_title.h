// SetConsoleTitleA, on every platform: the real one on Windows, our own elsewhere.
#ifndef NESTED_IF_CONSOLE_TITLE_H
#define NESTED_IF_CONSOLE_TITLE_H

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
// Sets the title of the controlling terminal. Returns non-zero on success and
// 0 on failure, as the Windows call does; with no controlling terminal it
// writes nothing and returns 0. Control characters in the title are dropped.
int SetConsoleTitleA(const char *title);
#endif

#endif
