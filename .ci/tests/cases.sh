# shellcheck shell=bash
: "${case_log:=/dev/null}"
# A table of cases for CI's own checks: each case runs a check on what it is
# fed and names the verdict it must give; the test fails if any case got
# another one, and says which.
wrong_cases=()

# usage: judged CASE WANT GOT  (WANT and GOT: passes or fails)
# A case that must fail, with $reason set, must also say it in $case_log.
judged() {
    # CMake wraps its messages' lines: blanks and line ends count as one blank.
    local said
    said=$(tr -s ' \n' '  ' <"$case_log")
    if [[ $2 == "$3" && ($3 == passes || -z ${reason:-} || $said == *"$reason"*) ]]; then
        echo "ok: $1: $3"
    else
        [[ $2 == "$3" ]] || echo "WRONG: $1: it $3, where it must have $([[ $2 == passes ]] && echo passed || echo failed)"
        [[ $2 != "$3" ]] || echo "WRONG: $1: it did not say: $reason"
        wrong_cases+=("$1")
    fi
}

# usage: verdict COMMAND...  -> prints passes or fails, the command's output
# going to $case_log.
verdict() {
    if "$@" >"$case_log" 2>&1; then echo passes; else echo fails; fi
}

cases_end() {
    if ((${#wrong_cases[@]} > 0)); then
        printf 'error: %d of the cases were judged wrongly:\n' "${#wrong_cases[@]}" >&2
        printf '  %s\n' "${wrong_cases[@]}" >&2
        exit 1
    fi
    echo "every case was judged as it must be"
}
