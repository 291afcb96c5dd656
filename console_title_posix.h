// What the POSIX console-title layer has beyond SetConsoleTitleA, for its tests.
#ifndef NESTED_IF_CONSOLE_TITLE_POSIX_H
#define NESTED_IF_CONSOLE_TITLE_POSIX_H

#include <string>

// The title as it is sent to the terminal: without control characters.
std::string printable_title(const char *title);

#endif
