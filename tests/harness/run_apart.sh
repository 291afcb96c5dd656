#!/bin/sh
# Runs a command with its stdin on the null device, and hands on its stdout and
# stderr only once it has exited. Under Wine a program can leave processes
# behind (Wine's own services, started with the program's output); they then
# keep files open, not the pipes that ctest waits on. A run stopped with
# SIGTERM or SIGINT still shows what it wrote.
# usage: run_apart.sh COMMAND [ARG...]
out=$(mktemp) && err=$(mktemp) || exit 125
hand_on() {
    cat "$out"
    cat "$err" >&2
    rm -f "$out" "$err"
}
"$@" </dev/null >"$out" 2>"$err" &
child=$!
trap 'kill "$child" 2>/dev/null; hand_on; exit 143' TERM INT
wait "$child"
status=$?
hand_on
exit "$status"
