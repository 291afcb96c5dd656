#!/bin/sh
# The emulator of a Windows build's programs, which the toolchain files give
# every target: runs PROGRAM under Wine as configure set it up in SETTINGS
# (tests/cmake/wine.cmake), or says why it cannot.
# - A program whose Windows path (under Wine, /x is Z:\x) is MAX_PATH (260)
#   characters or longer cannot start: it names the limit and fails.
# - Every run holds the prefix's lock shared, so that the server is stopped
#   only when no run is using it (wine_server.cmake stop), and brings up the
#   prefix's server persistent if none is up (wine_up.sh): no run meets a
#   server that is ending on its own.
# - Wine dies with this wrapper's process (setpriv --pdeathsig), however the
#   wrapper ends. What the program starts under Wine is a process apart,
#   which the harness's job ends (process_win32.cpp).
# --console: on a terminal of its own, in the console tests' language.
# --recorded: the program keeps a record of its run (harness/run_record.h),
#   by which run_apart.sh tells Wine's own failures from the program's.
# usage: wine.sh SETTINGS [--console] [--recorded] PROGRAM [ARG...]
#        wine.sh --too-long PATH   prints why PATH cannot start, if it cannot
max_path=260
# The reason PATH cannot start under Windows, or nothing.
too_long() {
    case $1 in
        /*) path=$1 ;;
        *) path=$PWD/$1 ;;
    esac
    # Characters, not bytes, and Wine's "Z:" before it.
    length=$(($(printf '%s' "$path" | LC_ALL=C.UTF-8 wc -m) + 2))
    if [ "$length" -ge "$max_path" ]; then
        echo "paths too long for Windows: $length characters, MAX_PATH allows $((max_path - 1))"
    fi
}
if [ "$1" = --too-long ]; then
    too_long "$2"
    exit 0
fi

settings=$1
shift
console=
if [ "$1" = --console ]; then
    console=1
    shift
fi
recorded=
if [ "$1" = --recorded ]; then
    recorded=1
    shift
fi
if [ ! -f "$settings" ]; then
    echo "not run: $settings is not there: configure has not set up Wine for this build"
    exit 1
fi
# What configure writes; each is set there, or empty.
not_run='' not_run_status=1 wine_loader='' wineserver='' lock='' wine_up='' run_apart=''
with_terminal=''
console_lang='' console_locpath=''
# shellcheck source=/dev/null
. "$settings"
if [ -n "$not_run" ]; then
    echo "$not_run: $*"
    exit "$not_run_status"
fi
why=$(too_long "$1")
if [ -n "$why" ]; then
    echo "not run: $why ($path); build in a folder with a shorter path"
    exit 1
fi

if [ -z "$console" ]; then
    set -- setpriv --pdeathsig KILL env LC_ALL=C.UTF-8 "$wine_loader" "$@"
elif [ -n "$console_lang" ]; then
    set -- sh "$with_terminal" setpriv --pdeathsig KILL \
        env "LANG=$console_lang" "LOCPATH=$console_locpath" "$wine_loader" "$@"
else
    set -- sh "$with_terminal" setpriv --pdeathsig KILL env LC_ALL=C.UTF-8 "$wine_loader" "$@"
fi
# The record's path as the program names it, under Wine's Z:, the drive of
# the whole file system; a path of plain letters, whatever the code page.
if [ -n "$recorded" ]; then
    record=$(mktemp /tmp/nested_if_record.XXXXXX) || exit 125
    export NESTED_IF_RUN_RECORD="Z:$record"
    set -- --record "$record" "$@"
fi
# shellcheck disable=SC2016
exec flock --shared --close "$lock" sh -c '
    sh "$0" "$1" "$2" "$3"
    shift 3
    exec "$@"' "$wine_up" "$lock" "$wineserver" "$wine_loader" sh "$run_apart" "$@"
