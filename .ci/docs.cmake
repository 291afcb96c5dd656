# A command from a doc, word for word: the first line of the code block that
# follows a line reading exactly <!-- MARKER -->. A doc without that marker,
# or with nothing in its block, is an error: CI runs the docs' commands as
# written, so a command it cannot find is one it would not run.
# usage: include(docs.cmake) then ci_doc_command(<variable> <doc> <marker>)
function(ci_doc_command variable doc marker)
    file(READ "${doc}" text)
    string(REPLACE "\r\n" "\n" text "\n${text}")
    string(FIND "${text}" "\n<!-- ${marker} -->\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${doc} has no line <!-- ${marker} -->")
    endif()
    string(LENGTH "\n<!-- ${marker} -->\n" skip)
    math(EXPR at "${at} + ${skip}")
    string(SUBSTRING "${text}" ${at} -1 text)
    if(NOT text MATCHES "^```[^\n]*\n([^\n]*)\n")
        message(FATAL_ERROR "${doc}: <!-- ${marker} --> is not followed by a code block")
    endif()
    set(command "${CMAKE_MATCH_1}")
    if(command MATCHES "^[ \t]*$" OR command MATCHES "^```")
        message(FATAL_ERROR "${doc}: the code block after <!-- ${marker} --> has no command")
    endif()
    set(${variable} "${command}" PARENT_SCOPE)
endfunction()
