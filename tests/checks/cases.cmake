# What the scripts share that judge a check, or a path a result travels, on a
# table of cases: each case's verdict, and the count of those that failed.
#
# nested_if_case(<what> <wrong> <shown>)
#   "ok: <what>" when the list <wrong> is empty; otherwise
#   "FAILED: <what>: <wrong>", then <shown>, and the case counts as failed.
#
# nested_if_match_all(<variable> <text> [MATCH <regex>...] [NOT <regex>...])
#   Appends to the list <variable> a sentence for each regular expression
#   after MATCH that <text> does not match, and for each after NOT that it
#   does.
#
# nested_if_cases_end(<failed> <passed>)
#   Ends the script: an error "<count> <failed>" when any case failed, else
#   the message <passed>.
function(nested_if_case what wrong shown)
    if(wrong)
        list(JOIN wrong "; " wrong)
        message("FAILED: ${what}: ${wrong}\n${shown}---")
        get_property(count GLOBAL PROPERTY nested_if_failed_cases)
        if(NOT count)
            set(count 0)
        endif()
        math(EXPR count "${count} + 1")
        set_property(GLOBAL PROPERTY nested_if_failed_cases ${count})
    else()
        message("ok: ${what}")
    endif()
endfunction()

function(nested_if_match_all variable text)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "MATCH;NOT")
    set(wrong "${${variable}}")
    foreach(regex IN LISTS arg_MATCH)
        if(NOT text MATCHES "${regex}")
            list(APPEND wrong "nothing matches \"${regex}\"")
        endif()
    endforeach()
    foreach(regex IN LISTS arg_NOT)
        if(text MATCHES "${regex}")
            list(APPEND wrong "something matches \"${regex}\"")
        endif()
    endforeach()
    set(${variable} "${wrong}" PARENT_SCOPE)
endfunction()

function(nested_if_cases_end failed passed)
    get_property(count GLOBAL PROPERTY nested_if_failed_cases)
    if(count)
        message(FATAL_ERROR "${count} ${failed}")
    endif()
    message("${passed}")
endfunction()
