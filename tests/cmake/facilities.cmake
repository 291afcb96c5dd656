# The facilities that some tests need: tools and features of the system that
# not every machine has. Each is declared here alone (nested_if_facility,
# test_helpers.cmake): how configure finds it, the option that turns it off,
# why the tests cannot run without it and which GoogleTest tests those are. A
# test that needs one skips for it at its start,
# NESTED_IF_SKIP_FOR(NESTED_IF_WHY_NOT_<NAME>); a script or command test names
# it where it is registered (NEEDS <facility>).
#
# What CI expects follows from these: where CI installs every tool, no test
# skips; a configuration that turns facilities off skips exactly their tests;
# on a hosted image, the tests of the facilities its configure found absent
# may skip, and nothing else (.ci/expect_no_skips.cmake, which reads the
# record that configure writes, nested_if_facilities.cmake in the build).
get_target_property(linked_statically nested_if NESTED_IF_LINKED_STATICALLY)
if(NESTED_IF_STATIC_RUNTIME AND NOT NESTED_IF_SANITIZE AND NOT MSVC)
    # Configure tried the static link and found that the toolchain cannot.
    set(static_link_found ${NESTED_IF_STATIC_LINK_WORKS})
else()
    set(static_link_found TRUE)
endif()
if(MSVC)
    string(FIND "${CMAKE_MSVC_RUNTIME_LIBRARY}" "DLL" shared_crt)
    set(linked_statically FALSE)
    if(CMAKE_MSVC_RUNTIME_LIBRARY AND shared_crt EQUAL -1)
        set(linked_statically TRUE)
    endif()
endif()
set(shared_reason "the program is linked shared (NESTED_IF_STATIC_RUNTIME)")

if(NOT WIN32)
    find_program(NESTED_IF_TMUX tmux DOC "tmux, for the tests in a real terminal")
    nested_if_facility(tmux OPTION NESTED_IF_TMUX WHY_NOT "tmux was not found"
        TESTS "*InTerminal.*:*TitleNeverHoldsUp.*")

    find_program(NESTED_IF_STRACE strace DOC "strace, to see every call the program makes")
    nested_if_facility(strace OPTION NESTED_IF_STRACE WHY_NOT "strace was not found"
        TESTS "*SystemCalls.*")
    # A program linked shared opens its loader's cache and libraries, and
    # under the sanitizers it reads files of its own; only the static program
    # does nothing but its own I/O.
    nested_if_facility(static_runtime THERE ${linked_statically} FOUND ${static_link_found}
        WHY_NOT "${shared_reason}" TESTS "*SystemCalls.*" SKIP_AS STRACE)

    # Records, one a write: Linux has them for Unix sockets, macOS does not.
    include(CheckCXXSourceRuns)
    check_cxx_source_runs([[
        #include <sys/socket.h>
        int main() { int fds[2]; return socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) == 0 ? 0 : 1; }
    ]] NESTED_IF_HAVE_SEQPACKET)
    nested_if_facility(seqpacket OPTION NESTED_IF_HAVE_SEQPACKET
        WHY_NOT "this system has no SOCK_SEQPACKET for Unix sockets"
        TESTS "Output.WritesEachLineAsSoonAsItEnds" SKIP_AS RECORDS)

    if(EXISTS /dev/full)
        set(have_full_device ON)
    else()
        set(have_full_device OFF)
    endif()
    option(NESTED_IF_HAVE_FULL_DEVICE "/dev/full is there, on which every write fails"
        ${have_full_device})
    nested_if_facility(full_device OPTION NESTED_IF_HAVE_FULL_DEVICE FOUND ${have_full_device}
        WHY_NOT "this system has no /dev/full" TESTS "*WriteFailure.*full_device*")

    # macOS buffers a write to a terminal stopped with XOFF, and will not
    # lower a process's data limit below what it uses.
    if(APPLE)
        set(on_linux_and_the_like OFF)
    else()
        set(on_linux_and_the_like ON)
    endif()
    option(NESTED_IF_XOFF_WAITS "A write to a terminal stopped with XOFF waits"
        ${on_linux_and_the_like})
    nested_if_facility(xoff_waits OPTION NESTED_IF_XOFF_WAITS FOUND ${on_linux_and_the_like}
        WHY_NOT "a write to a terminal stopped with XOFF does not wait here: it is buffered"
        TESTS "*TitleNeverHoldsUp.ATerminalStoppedWithXoff:*BusyTerminal.*/stopped_by_xoff"
        SKIP_AS XOFF)

    # AddressSanitizer ends a process whose memory runs out.
    if(NESTED_IF_SANITIZE)
        set(without_sanitizer FALSE)
    else()
        set(without_sanitizer TRUE)
    endif()
    nested_if_facility(no_sanitizer THERE ${without_sanitizer}
        WHY_NOT "AddressSanitizer ends the process when memory runs out (NESTED_IF_SANITIZE)"
        TESTS "Title.IsSkippedWhenThereIsNoMemoryForIt" SKIP_AS MEMORY)
    option(NESTED_IF_DATA_LIMIT_WORKS "setrlimit(RLIMIT_DATA) can go below what a process uses"
        ${on_linux_and_the_like})
    nested_if_facility(data_limit OPTION NESTED_IF_DATA_LIMIT_WORKS FOUND ${on_linux_and_the_like}
        WHY_NOT "setrlimit(RLIMIT_DATA) cannot go below what a process uses here"
        TESTS "Title.IsSkippedWhenThereIsNoMemoryForIt" SKIP_AS MEMORY AT_RUN_TIME)
    mark_as_advanced(NESTED_IF_HAVE_FULL_DEVICE NESTED_IF_XOFF_WAITS NESTED_IF_DATA_LIMIT_WORKS)

    # mermaid is the npm package's command-line renderer, which runs offline
    # under Node.js.
    find_program(NESTED_IF_MERMAID mermaid DOC "Mermaid's renderer, to check the docs' diagrams")
    nested_if_facility(mermaid OPTION NESTED_IF_MERMAID
        WHY_NOT "mermaid was not found: npm install --global mermaid, with Node.js")
else()
    # Message-mode named pipes give every write as a record of its own; but
    # Wine's C runtime writes each line by itself whatever the program does,
    # so there a line held back cannot be seen.
    if(nested_if_wine_fixture)
        nested_if_facility(line_writes THERE FALSE FOUND FALSE
            WHY_NOT "Wine's C runtime writes each line by itself: a line held back cannot be seen"
            TESTS "Output.WritesEachLineAsSoonAsItEnds" SKIP_AS RECORDS)
    else()
        nested_if_facility(seqpacket THERE TRUE WHY_NOT "" TESTS "" SKIP_AS RECORDS)
    endif()

    # The console, in which the tests set and read the title; under Wine, a
    # terminal of the tests' own. Where the title cannot be set even so (a
    # hosted runner's service, say), the tests find it out as they run.
    if(NOT CMAKE_CROSSCOMPILING OR nested_if_wine_console_emulator)
        set(console_there TRUE)
    else()
        set(console_there FALSE)
    endif()
    nested_if_facility(console THERE ${console_there}
        WHY_NOT "the emulator gives the tests no console"
        TESTS "*ConsoleTitle.*:*ConsoleLanguage.*" SKIP_AS CONSOLE LANGUAGE AT_RUN_TIME)
endif()

# util-linux's script gives a test a terminal: the harness's own wrapper on
# Linux, and the Windows console tests' terminal under Wine.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" OR (WIN32 AND CMAKE_CROSSCOMPILING))
    find_program(NESTED_IF_SCRIPT script DOC "util-linux's script, to give a test a terminal")
    set(console_tests "")
    if(WIN32)
        set(console_tests "*ConsoleTitle.*:*ConsoleLanguage.*")
    endif()
    nested_if_facility(script OPTION NESTED_IF_SCRIPT WHY_NOT "script was not found"
        TESTS "${console_tests}" SKIP_AS CONSOLE LANGUAGE)
endif()

if(WIN32)
    # Under Wine the system speaks Russian, where it can, to catch text
    # written in the wrong code page; English would show nothing.
    if(NOT CMAKE_CROSSCOMPILING OR nested_if_wine_russian)
        set(russian TRUE)
    else()
        set(russian FALSE)
    endif()
    nested_if_facility(language THERE ${russian}
        WHY_NOT "no Russian locale for Wine (localedef, Debian: locales)"
        TESTS "*ConsoleLanguage.*")

    # The program's imports, read by Visual Studio's dumpbin, beside link.exe,
    # or by the toolchain's objdump.
    if(MSVC)
        get_filename_component(linker_dir "${CMAKE_LINKER}" DIRECTORY)
        find_program(NESTED_IF_DUMPBIN dumpbin HINTS "${linker_dir}" DOC "Visual Studio's dumpbin")
        nested_if_facility(dumper OPTION NESTED_IF_DUMPBIN WHY_NOT "dumpbin was not found"
            TESTS "Program.IsASelfContainedConsoleProgram")
    else()
        set(NESTED_IF_OBJDUMP "${CMAKE_OBJDUMP}")
        nested_if_facility(dumper OPTION NESTED_IF_OBJDUMP WHY_NOT "objdump was not found"
            TESTS "Program.IsASelfContainedConsoleProgram")
    endif()
    nested_if_facility(static_runtime THERE ${linked_statically} FOUND ${static_link_found}
        WHY_NOT "${shared_reason}" TESTS "Program.IsASelfContainedConsoleProgram")
endif()
