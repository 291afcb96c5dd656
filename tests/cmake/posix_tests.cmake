# The tests that only POSIX has: terminals and ptys, strace, our own
# console-title layer. What they need is in facilities.cmake.
target_sources(nested_if_tests PRIVATE terminal_test.cpp console_title_posix_test.cpp
    syscall_test.cpp)
target_compile_definitions(nested_if_tests PRIVATE
    NESTED_IF_TMUX="$<$<BOOL:${NESTED_IF_TMUX}>:${NESTED_IF_TMUX}>"
    NESTED_IF_STRACE="$<$<BOOL:${NESTED_IF_STRACE}>:${NESTED_IF_STRACE}>")
# The title tests stand in for tcgetpgrp and call the real one by dlsym.
target_link_libraries(nested_if_tests PRIVATE nested_if_console_title ${CMAKE_DL_LIBS})
nested_if_use_reasons(nested_if_tests)
nested_if_discover_tests(nested_if_tests FRAMING)

# The docs' diagrams render, and the README quotes the line of their test
# where mermaid is missing.
nested_if_script_test(Docs.DiagramsRender diagrams_test.cmake -DSOURCE=${PROJECT_SOURCE_DIR}
    -DMERMAID=${NESTED_IF_MERMAID} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/diagrams NEEDS mermaid)
nested_if_script_test(Docs.ReadmeQuotesTheDiagramsSkip readme_skip_test.cmake
    -DREADME=${PROJECT_SOURCE_DIR}/README.md -DTEST=Docs.DiagramsRender
    "-DREASON=${facility_mermaid_why_not}")
