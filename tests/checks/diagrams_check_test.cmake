# The check that the docs' diagrams render, diagrams_test.cmake, judges each
# set of Markdown files below as it must: brackets and semicolons are text to
# it, whether they close or not, and a diagram that does not render is named
# by its file and line.
# Usage: cmake -DMERMAID=<mermaid> -DWORK=<dir> -P diagrams_check_test.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

file(REMOVE_RECURSE "${WORK}")

# Writes a Markdown file of the next case, under <name> in its source folder.
function(doc name text)
    file(WRITE "${WORK}/source/${name}" "${text}")
endfunction()

# Runs the check on the files written since the case before, and checks that
# it passes them, or fails saying what <verdict> matches.
function(expect what verdict)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${WORK}/source -DMERMAID=${MERMAID}
                -DWORK=${WORK}/render -P ${CMAKE_CURRENT_LIST_DIR}/../cmake/diagrams_test.cmake
        RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
    file(REMOVE_RECURSE "${WORK}/source")
    set(wrong "")
    if(verdict STREQUAL "passed" AND NOT result EQUAL 0)
        set(wrong "failed them")
    elseif(NOT verdict STREQUAL "passed" AND (result EQUAL 0 OR NOT said MATCHES "${verdict}"))
        set(wrong "did not fail them saying \"${verdict}\"")
    endif()
    nested_if_case("${what}: ${verdict}" "${wrong}" "--- the check said:\n${said}")
endfunction()

set(diagram_with_unclosed_bracket [=[# A program

```mermaid
flowchart TD
    a["a[0"] --> b
```
]=])

doc(README.md "${diagram_with_unclosed_bracket}")
expect("an unclosed [ in a label" passed)

doc(README.md [=[# A program

The first value, a[0, comes first.

```mermaid
flowchart TD
    a --> b
```
]=])
expect("an unclosed [ in the text before the diagram" passed)

doc(README.md [=[```mermaid
flowchart TD; a --> b; b --> c
```
]=])
expect("semicolons between statements" passed)

doc(README.md [=[# A program

```mermaid
flowchart TD
    a[a[0] --> b
```
]=])
expect("an unclosed [ that Mermaid rejects" "README.md:3: the diagram does not render")

doc(README.md "${diagram_with_unclosed_bracket}")
doc(docs/more.md [=[# More, about a[0

Text.

```mermaid
flowchart TD
    a -->
```
]=])
expect("a broken diagram in another file, after an unclosed ["
    "docs/more.md:5: the diagram does not render")

doc(README.md "# A program\n\nNo picture, a[0.\n")
doc(docs/more.md "${diagram_with_unclosed_bracket}")
expect("no diagram in README.md, one in another file" "README.md has no Mermaid diagram")

set(broken "```mermaid\nflowchart TD\n    a -->\n```\n")
doc(README.md "${diagram_with_unclosed_bracket}")
doc(build/_deps/other.md "${broken}")
doc(build/CMakeCache.txt "")
doc(cmake-build-debug/tests/README.md "${broken}")
doc(cmake-build-debug/CMakeCache.txt "")
doc(.hidden/notes.md "${broken}")
expect("a broken diagram in build folders of any name, and in a hidden folder" passed)

doc(README.md "${diagram_with_unclosed_bracket}")
doc(build-notes/README.md "${broken}")
expect("a broken diagram in a folder named like a build folder that is none"
    "build-notes/README.md:1: the diagram does not render")

file(REMOVE_RECURSE "${WORK}")
nested_if_cases_end("of the cases were judged wrongly by diagrams_test.cmake"
    "Each set of Markdown files was judged as it must be by diagrams_test.cmake")
