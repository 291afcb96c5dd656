# What the scripts share that judge a check, or a path a result travels, on a
# table of cases: each case's verdict, and the count of those that failed.
#
# nested_if_case(<what> <wrong> <shown>)
#   "ok: <what>" when the list <wrong> is empty; otherwise
#   "FAILED: <what>: <wrong>", then <shown>, and the case counts as failed.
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

function(nested_if_cases_end failed passed)
    get_property(count GLOBAL PROPERTY nested_if_failed_cases)
    if(count)
        message(FATAL_ERROR "${count} ${failed}")
    endif()
    message("${passed}")
endfunction()
