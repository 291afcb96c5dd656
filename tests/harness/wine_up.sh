#!/bin/sh
# Brings up the server of the prefix that LOCK is the lock of, persistent,
# and Wine's own services with it, where no server is up: one caller at a
# time. A server's services start with its first program and live as long as
# the server, with that program's stdin, stdout and stderr; first programs
# side by side start them more than once, and what loses is left behind
# (seen: programs that never start, and a test's terminal held open until
# ctest's timeout). So the first program is one of Wine's own that does
# nothing, with nothing of the caller's open, before any test's.
# usage: wine_up.sh LOCK WINESERVER WINE
# wineserver -p exits 2 where a server is up already.
# shellcheck disable=SC2016
exec flock --close "$1.start" sh -c '
    "$0" -p </dev/null >/dev/null 2>&1 || exit 0
    exec "$1" cmd /c exit </dev/null >/dev/null 2>&1' "$2" "$3"
