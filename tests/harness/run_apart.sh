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
#   that run decides; a run in which the program never began fails. A
#   program that has not begun after --start-limit seconds (20) never will:
#   Wine is stuck on its way to it, and is stopped.
# Where Wine's exit status was not the program's, the last line says so.
# usage: run_apart.sh [--record FILE [--start-limit SECONDS]] COMMAND [ARG...]
record=
limit=20
if [ "$1" = --record ]; then
    record=$2
    shift 2
    if [ "$1" = --start-limit ]; then
        limit=$2
        shift 2
    fi
fi
dir=$(mktemp -d) || exit 125
out=$dir/out
err=$dir/err
child=
watcher=
hand_on() {
    cat "$out"
    cat "$err" >&2
    rm -rf "$dir"
    if [ -n "$record" ]; then
        rm -f "$record"
    fi
}
trap 'kill "$child" 2>/dev/null; [ -z "$watcher" ] || kill "$watcher"; hand_on; exit 143' TERM INT

# Runs the command; $late is then set when it was stopped at the start limit.
# The watcher of the limit stops it only while it runs: a signal sent to the
# watcher as it starts may be lost.
run() {
    late=
    rm -f "$dir/late" "$dir/done"
    if [ -n "$record" ]; then
        : >"$record"
    fi
    "$@" </dev/null >"$out" 2>"$err" &
    child=$!
    if [ -n "$record" ]; then
        # shellcheck disable=SC2016
        sh -c 'sleep "$0" & trap "kill $!; exit" TERM; wait $!
            grep -qx began "$1" || [ -e "$2/done" ] || { : >"$2/late"; kill "$3"; }' \
            "$limit" "$record" "$dir" "$child" </dev/null >/dev/null 2>&1 &
        watcher=$!
    fi
    wait "$child"
    status=$?
    : >"$dir/done"
    if [ -n "$watcher" ]; then
        kill "$watcher" 2>/dev/null
        wait "$watcher"
        watcher=
    fi
    if [ -e "$dir/late" ]; then
        late=1
    fi
}

# What the record says: $began is set once the program began, and $ended is
# the status it ended with, or empty.
read_record() {
    began=
    ended=
    while IFS= read -r line; do
        case $line in
            began) began=1 ;;
            "ended "*) ended=${line#ended } ;;
        esac
    done <"$record"
    case $ended in
        '' | *[!0-9]*) ended= ;;
    esac
}

# Why the program did not begin.
no_start() {
    if [ -n "$late" ]; then
        echo "no start of the program in $limit s, so Wine was stopped"
    else
        echo "no record of the program's start (Wine exited $status)"
    fi
}

run "$@"
if [ -z "$record" ]; then
    hand_on
    exit "$status"
fi
read_record
again=
if [ -z "$began" ]; then
    again="$(no_start); ran it once more"
    run "$@"
    read_record
fi
why=
if [ -z "$began" ]; then
    why=$(no_start)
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
