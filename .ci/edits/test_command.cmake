# Writes a doc's test command, read as CI reads the docs' commands
# (.ci/docs.cmake), into the file OUT.
# usage: cmake -DDOC=README.md -DOUT=<file> -P .ci/edits/test_command.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../docs.cmake)
ci_doc_command(command "${DOC}" test)
file(WRITE "${OUT}" "${command}")
