#!/usr/bin/env bash
# .ci/exits_one_when_full takes only a program that, its output on a full
# device, exits 1 with the diagnostic it is given and nothing else on stderr.
# usage: .ci/tests/full_device_test.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=.ci/tests/cases.sh
. "$here/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_log=$work/case.log
check=$here/../exits_one_when_full

# usage: full_case CASE WANT SHELL_COMMAND  (the program, as sh -c runs it)
full_case() {
    judged "$1" "$2" "$(verdict "$check" 'prog: cannot write: *' sh -c "$3")"
}
full_case "exit 1 with the diagnostic" passes '(echo lines 2>/dev/null || true) && echo "prog: cannot write: No space" >&2 && exit 1'
reason='does not exit 1' full_case "exit 0 with the diagnostic" fails \
    '(echo lines 2>/dev/null || true) && echo "prog: cannot write: No space" >&2'
reason='does not exit 1' full_case "exit 2 with the diagnostic" fails \
    'echo "prog: cannot write: No space" >&2 && exit 2'
reason='does not exit 1' full_case "exit 1 with another diagnostic" fails 'echo "prog: failed" >&2 && exit 1'
reason='does not exit 1' full_case "exit 1 with nothing said" fails 'exit 1'
reason='does not exit 1' full_case "exit 1, the diagnostic and more" fails \
    'echo "prog: cannot write: No space" >&2 && echo more >&2 && exit 1'
judged "a program that is not there" fails "$(verdict "$check" '*' "$work/not-there")"
cases_end
