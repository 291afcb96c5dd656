#!/bin/sh
# Runs a command with its stdin on the null device, and hands on its stdout and
# stderr only once it has exited. Under Wine a program can leave processes
# behind (Wine's own services, started with the program's output); they then
# keep files open, not the pipes that ctest waits on. A run stopped with
# SIGTERM or SIGINT still shows what it wrote.
#
# --record FILE: the command's program keeps a record of its run in FILE
# (tests/harness/run_record.h), which this empties before each run and
# removes at the end. Wine now and then fails on its own, before the program
# starts or after it has ended; the record tells those failures from the
# program's by what the program did, not by what Wine wrote:
# - the program ended with N: N is the result, whatever Wine did after it;
# - it began and did not reach its end: the run fails, even where Wine
#   exited 0;
# - it never began: nothing of it ran, so the command runs once more, and
#   that run decides; a run in which the program never began fails.
# Where Wine's exit status was not the program's, the last line says so.
# usage: run_apart.sh [--record FILE] COMMAND [ARG...]
record=
if [ "$1" = --record ]; then
    record=$2
    shift 2
fi
out=$(mktemp) && err=$(mktemp) || exit 125
hand_on() {
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
    if [ -n "$record" ]; then
        rm -f "$record"
    fi
}
trap 'kill "$child" 2>/dev/null; hand_on; exit 143' TERM INT

run() {
    if [ -n "$record" ]; then
        : >"$record"
    fi
    "$@" </dev/null >"$out" 2>"$err" &
    child=$!
    wait "$child"
    status=$?
}

# What the record says: $began is set once the program began, and $ended is
# the status it ended with, or empty.
read_record() {
    began=
    ended=
    while IFS= read -r line || [ -n "$line" ]; do
        case $line in
            began) began=1 ;;
            "ended "*) ended=${line#ended } ;;
        esac
    done <"$record"
    case $ended in
        '' | *[!0-9]*) ended= ;;
    esac
}

run "$@"
if [ -z "$record" ]; then
    hand_on
    exit "$status"
fi
read_record
again=
if [ -z "$began" ]; then
    again="no record of the program's start; ran it once more (Wine exited $status)"
    run "$@"
    read_record
fi
why=
if [ -z "$began" ]; then
    why="no record of the program's start (Wine exited $status)"
    if [ "$status" -eq 0 ]; then
        status=1
    fi
elif [ -z "$ended" ]; then
    why="the program did not reach its end (Wine exited $status)"
    if [ "$status" -eq 0 ]; then
        status=1
    fi
elif [ "$status" -ne "$ended" ]; then
    why="the program ended with $ended, then Wine exited $status: Wine's own fault"
    status=$ended
fi
hand_on
if [ -n "$again" ]; then
    echo "run_apart.sh: $again" >&2
fi
if [ -n "$why" ]; then
    echo "run_apart.sh: $why" >&2
fi
exit "$status"
