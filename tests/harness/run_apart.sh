#!/bin/sh
# Runs a command with its stdin on the null device, and hands on its stdout and
# stderr only once it has exited. Under Wine a program can leave processes
# behind (Wine's own services, started with the program's output); they then
# keep files open, not the pipes that ctest waits on. A run stopped with
# SIGTERM or SIGINT still shows what it wrote.
#
# Under load, Wine itself now and then fails a run: the 32-bit loader dies of a
# signal as the program exits, after the test has written its result (seen:
# SIGSEGV in Wine's ntdll while a thread is torn down), or its start.exe, which
# starts a 64-bit program for the 32-bit loader, fails to start it at all, or
# Wine exits non-zero having written nothing, the program never started (seen
# with the 64-bit loader; every program the tests start writes something).
# Where the test had passed, or never started, the command runs once more, and
# that run's result is the result. A failure that stays fails, and its last
# line says which it was.
# usage: run_apart.sh COMMAND [ARG...]
out=$(mktemp) && err=$(mktemp) || exit 125
hand_on() {
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
}
trap 'kill "$child" 2>/dev/null; hand_on; exit 143' TERM INT

# Runs the command; $why then names what Wine did, if anything, and $again is
# set when that was Wine's alone, with no test result of its own at stake.
run() {
    "$@" </dev/null >"$out" 2>"$err" &
    child=$!
    wait "$child"
    status=$?
    # The signal, as the shell gives it: 128 + N. Wine runs under env(1), which
    # execs it, so nothing between hides it.
    signal=
    if [ "$status" -gt 128 ]; then
        signal=$((status - 128))
    fi
    # GoogleTest's last word on the run.
    result=$(grep -E '^\[  (PASSED|FAILED)  \] [0-9]+ tests?[.,]' "$out" | tail -n 1)
    # start.exe names the call that failed in every language Wine speaks.
    grep -q 'ShellExecuteEx' "$out" && start_failed=1 || start_failed=
    why=
    again=
    if [ "$status" -ne 0 ] && [ -n "$start_failed" ]; then
        why="Wine's start.exe could not start the program (ShellExecuteEx failed)"
        again=1
    elif [ -n "$signal" ] && [ -n "$result" ]; then
        why="Wine crashed at exit (signal $signal) after the test ended: $result"
        case $result in
            "[  PASSED  ]"*) again=1 ;;
        esac
    elif [ -n "$signal" ]; then
        why="Wine died of signal $signal, with no test result written"
    elif [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
        why="Wine exited $status with nothing written: the program never started"
        again=1
    fi
}

run "$@"
first=
if [ -n "$again" ]; then
    first=$why
    run "$@"
fi
hand_on
if [ -n "$first" ]; then
    echo "run_apart.sh: ran it once more, as the first run went wrong: $first" >&2
fi
if [ -n "$why" ]; then
    echo "run_apart.sh: $why" >&2
fi
exit "$status"
