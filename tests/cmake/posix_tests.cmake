# The tests that only POSIX has: terminals and ptys, strace, our own
# console-title layer, and the harness's wrappers for Wine.
# Each facility can be turned off on the command line (-DNESTED_IF_TMUX=OFF,
# say), to run the tests as a machine without it would.
include(CheckCXXSourceRuns)
find_program(NESTED_IF_TMUX tmux DOC "tmux, for the tests in a real terminal")
find_program(NESTED_IF_STRACE strace DOC "strace, to see every call the program makes")
# Records, one a write: Linux has them for Unix sockets, macOS does not.
check_cxx_source_runs([[
    #include <sys/socket.h>
    int main() { int fds[2]; return socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) == 0 ? 0 : 1; }
]] NESTED_IF_HAVE_SEQPACKET)
if(EXISTS /dev/full)
    set(have_full_device ON)
else()
    set(have_full_device OFF)
endif()
option(NESTED_IF_HAVE_FULL_DEVICE "/dev/full is there, on which every write fails"
    ${have_full_device})
# macOS buffers a write to a terminal stopped with XOFF, and will not lower a
# process's data limit below what it uses.
if(APPLE)
    set(on_linux_and_the_like OFF)
else()
    set(on_linux_and_the_like ON)
endif()
option(NESTED_IF_XOFF_WAITS "A write to a terminal stopped with XOFF waits"
    ${on_linux_and_the_like})
option(NESTED_IF_DATA_LIMIT_WORKS "setrlimit(RLIMIT_DATA) can go below what a process uses"
    ${on_linux_and_the_like})
mark_as_advanced(NESTED_IF_HAVE_FULL_DEVICE NESTED_IF_XOFF_WAITS NESTED_IF_DATA_LIMIT_WORKS)
# A program linked shared opens its loader's cache and libraries, and under
# the sanitizers it reads files of its own; only the static program does
# nothing but its own I/O.
get_target_property(linked_statically nested_if NESTED_IF_LINKED_STATICALLY)

set(why_not "")
if(NOT NESTED_IF_TMUX)
    set(why_not "tmux was not found")
endif()
nested_if_reason(TMUX "${why_not}" TESTS "*InTerminal.*:*TitleNeverHoldsUp.*")
set(why_not "")
if(NOT NESTED_IF_STRACE)
    set(why_not "strace was not found")
elseif(NOT linked_statically)
    set(why_not "the program is linked shared (NESTED_IF_STATIC_RUNTIME)")
endif()
nested_if_reason(STRACE "${why_not}" TESTS "*SystemCalls.*")
set(why_not "")
if(NOT NESTED_IF_HAVE_SEQPACKET)
    set(why_not "this system has no SOCK_SEQPACKET for Unix sockets")
endif()
nested_if_reason(RECORDS "${why_not}" TESTS "Output.WritesEachLineAsSoonAsItEnds")
set(why_not "")
if(NOT NESTED_IF_HAVE_FULL_DEVICE)
    set(why_not "this system has no /dev/full")
endif()
nested_if_reason(FULL_DEVICE "${why_not}" TESTS "*WriteFailure.*full_device*")
set(why_not "")
if(NOT NESTED_IF_XOFF_WAITS)
    set(why_not "a write to a terminal stopped with XOFF does not wait here: it is buffered")
endif()
nested_if_reason(XOFF "${why_not}"
    TESTS "*TitleNeverHoldsUp.ATerminalStoppedWithXoff:*BusyTerminal.*/stopped_by_xoff")
set(why_not "")
if(NESTED_IF_SANITIZE)
    set(why_not "AddressSanitizer ends the process when memory runs out (NESTED_IF_SANITIZE)")
elseif(NOT NESTED_IF_DATA_LIMIT_WORKS)
    set(why_not "setrlimit(RLIMIT_DATA) cannot go below what a process uses here")
endif()
nested_if_reason(MEMORY "${why_not}" TESTS "Title.IsSkippedWhenThereIsNoMemoryForIt")

target_sources(nested_if_tests PRIVATE terminal_test.cpp console_title_posix_test.cpp
    syscall_test.cpp)
target_compile_definitions(nested_if_tests PRIVATE
    NESTED_IF_TMUX="$<$<BOOL:${NESTED_IF_TMUX}>:${NESTED_IF_TMUX}>"
    NESTED_IF_STRACE="$<$<BOOL:${NESTED_IF_STRACE}>:${NESTED_IF_STRACE}>")
# The title tests stand in for tcgetpgrp and call the real one by dlsym.
target_link_libraries(nested_if_tests PRIVATE nested_if_console_title ${CMAKE_DL_LIBS})
nested_if_use_reasons(nested_if_tests)
nested_if_discover_tests(nested_if_tests FRAMING)

# The docs' diagrams render, and the test that says so reads brackets as
# text. mermaid is the npm package's command-line renderer, which runs offline
# under Node.js.
find_program(NESTED_IF_MERMAID mermaid DOC "Mermaid's renderer, to check the docs' diagrams")
if(NESTED_IF_MERMAID)
    nested_if_script_test(Docs.DiagramsRender diagrams_test.cmake -DSOURCE=${PROJECT_SOURCE_DIR}
        -DMERMAID=${NESTED_IF_MERMAID} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/diagrams)
    nested_if_script_test(Checks.DiagramsTestReadsBracketsAsText diagrams_check_test.cmake
        -DMERMAID=${NESTED_IF_MERMAID} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/diagrams-check)
else()
    set(why_not "mermaid was not found: npm install --global mermaid, with Node.js")
    foreach(test IN ITEMS Docs.DiagramsRender Checks.DiagramsTestReadsBracketsAsText)
        nested_if_skipped_test(${test} "${why_not}")
    endforeach()
endif()

# CI's check of a program's lines, and the harness's proof, each fed what
# they must refuse. POSIX alone: the stand-ins are sh, and the probe writes
# in text mode on Windows.
nested_if_script_test(Checks.ExpectLinesRejectsEachWrongProgram ci_checks_test.cmake
    -DSOURCE=${PROJECT_SOURCE_DIR} -DPROBE=$<TARGET_FILE:nested_if_probe>
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/ci-checks)
nested_if_script_test(Checks.HarnessProofFailsForEachLostResult harness_proof_test.cmake
    -DPROBE=$<TARGET_FILE:nested_if_probe> -DPROBE_TESTS=$<TARGET_FILE:nested_if_probe_tests>)

# The harness's own wrappers for Wine and its console, plain sh: checked here,
# with the native probes, as well as under Wine in the Windows build.
nested_if_results_arrive(direct)
nested_if_results_arrive(run_apart sh ${harness}/run_apart.sh)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_program(NESTED_IF_SCRIPT script DOC "util-linux's script, to give a test a terminal")
    if(NESTED_IF_SCRIPT)
        nested_if_results_arrive(with_terminal sh ${harness}/with_terminal.sh)
    else()
        nested_if_skipped_test(Harness.ResultsArrive.with_terminal "script was not found")
    endif()
endif()

# What run_apart.sh says when Wine fails on its own, from Wine's own words.
nested_if_script_test(Checks.RunApartNamesWinesFailures run_apart_test.cmake)

# How the Windows tests share Wine's prefix and server, with stand-ins for Wine.
nested_if_script_test(Checks.WineServerSharesAndRemakesThePrefix wine_server_test.cmake
    -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/cmake/wine_server.cmake
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/wine-server)

# Where the toolchain has no static libraries, configure says so and links the
# runtime shared: shown with a compiler that refuses -static.
nested_if_script_test(StaticRuntime.FallsBackToSharedWithANotice static_fallback_test.cmake
    -DSOURCE=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/static-fallback
    -DCXX=${CMAKE_CXX_COMPILER} -DGENERATOR=${CMAKE_GENERATOR} -DPROGRAM=$<TARGET_FILE:nested_if>)
set_tests_properties(StaticRuntime.FallsBackToSharedWithANotice PROPERTIES TIMEOUT 300)
