# The tests that only POSIX has: terminals and ptys, strace, our own
# console-title layer, and the harness's wrappers for Wine. What they need is
# in facilities.cmake.
target_sources(nested_if_tests PRIVATE terminal_test.cpp console_title_posix_test.cpp
    syscall_test.cpp)
target_compile_definitions(nested_if_tests PRIVATE
    NESTED_IF_TMUX="$<$<BOOL:${NESTED_IF_TMUX}>:${NESTED_IF_TMUX}>"
    NESTED_IF_STRACE="$<$<BOOL:${NESTED_IF_STRACE}>:${NESTED_IF_STRACE}>")
# The title tests stand in for tcgetpgrp and call the real one by dlsym.
target_link_libraries(nested_if_tests PRIVATE nested_if_console_title ${CMAKE_DL_LIBS})
nested_if_use_reasons(nested_if_tests)
nested_if_discover_tests(nested_if_tests FRAMING)

# The docs' diagrams render (that the test reads brackets as text is one of
# CI's own checks, .ci/CMakeLists.txt: it renders for seconds).
nested_if_script_test(Docs.DiagramsRender diagrams_test.cmake -DSOURCE=${PROJECT_SOURCE_DIR}
    -DMERMAID=${NESTED_IF_MERMAID} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/diagrams)

# The harness's proof, fed what it must refuse (CI's check of a program's
# lines is fed its own among CI's checks, .ci/CMakeLists.txt). POSIX alone:
# the stand-ins are sh, and the probe writes in text mode on Windows.
nested_if_script_test(Checks.HarnessProofFailsForEachLostResult harness_proof_test.cmake
    -DPROBE=$<TARGET_FILE:nested_if_probe> -DPROBE_TESTS=$<TARGET_FILE:nested_if_probe_tests>)

# The harness's own wrappers for Wine and its console, plain sh: checked here,
# with the native probes, as well as under Wine in the Windows build.
nested_if_results_arrive(direct)
nested_if_results_arrive(run_apart sh ${harness}/run_apart.sh)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    nested_if_results_arrive(with_terminal sh ${harness}/with_terminal.sh)
endif()

# What run_apart.sh says when Wine fails on its own is one of CI's own checks
# (.ci/CMakeLists.txt).

# How the Windows tests share Wine's prefix and server is one of CI's own
# checks (.ci/CMakeLists.txt): its lock's cases wait out their timeouts.

# That configure links the runtime shared, with a notice, where the toolchain
# has no static libraries is one of CI's own checks (.ci/CMakeLists.txt): it
# builds the program twice.
