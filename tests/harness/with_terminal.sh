#!/bin/sh
# Runs a command with its stdin on a terminal of its own and its stdout and
# stderr as they are: Wine gives a program a console only when it starts on a
# terminal, and the program's output stays plain for ctest to read. script's
# own stdin is the null device, so that it leaves alone whatever terminal the
# tests were started from.
# usage: with_terminal.sh COMMAND [ARG...]
command='exec'
for word in "$@"; do
    command="$command '$(printf '%s' "$word" | sed "s/'/'\\\\''/g")'"
done
exec script --quiet --return --command "$command >&3 2>&4 3>&- 4>&-" /dev/null 3>&1 4>&2 </dev/null
