#!/usr/bin/env bash
# A job (.ci/job) fails on each thing it must refuse, and on nothing else: a
# failed command, one whose first && part failed, a compiler's warning in its
# output, a test skipped that it expects to run or a skip it expects and did
# not see, a failed check wherever it stands, a terminal left in other modes;
# and, however it ended, it leaves no clone behind.
# usage: .ci/tests/job_test.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=.ci/tests/cases.sh
. "$here/cases.sh"
# shellcheck source=.ci/tests/fake_source.sh
. "$here/fake_source.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_log=$work/case.log
fake_source "$work/source"
echo '^Needs\.ATool \(skipped: the tool was not found\)$' >"$work/skips.txt"
echo '^Needs\.AnotherTool \(skipped: .*\)$' >"$work/other-skips.txt"
skipping="cmake -S skips -B build && ctest --test-dir build"
plain="cmake -S plain -B build && ctest --test-dir build"

# usage: job_case CASE WANT [OPTION]... COMMAND
job_case() {
    local what=$1 want=$2 folder=$work/job
    shift 2
    rm -rf "$folder" && mkdir "$folder"
    judged "$what" "$want" "$(cd "$folder" && verdict "$here/../job" "${@:1:$#-1}" \
        "$work/source" "${@: -1}")"
    [[ ${wrong_cases[*]:-} != *"$what"* ]] || cat "$case_log"
    local left
    left=$(find "$folder" -mindepth 1 ! -name job.log)
    judged "$what, leaves nothing but its log" passes "$([[ -z $left ]] && echo passes || echo fails)"
}

job_case "a command that passes" passes "true"
job_case "a command that fails" fails "exit 3"
job_case "a command whose first && part fails" fails "false && true"
reason='the compiler warned' job_case "a compiler's warning on stdout" fails "echo 'main.cpp:3:7: warning: unused variable a'"
reason='the compiler warned' job_case "a compiler's warning on stderr" fails "echo 'x.cpp:1:2: warning: something' >&2"
job_case "a warning in a command that fails" fails "echo 'x.cpp:1:2: warning: w' && exit 1"
job_case "the word warning, from no compiler" passes "echo 'Checks.NoWarning: warning: none'"
job_case "a check that passes" passes --check "true" "true"
reason='the check failed: false' job_case "a check that fails" fails --check "false" "true"
reason='the check failed: false' job_case "the first of two checks fails" fails --check "false" --check "true" "true"
reason='the check failed: false' job_case "the last of two checks fails" fails --check "true" --check "false" "true"
job_case "a check whose first && part fails" fails --check "false && true" "true"
# shellcheck disable=SC2016 # the job's shell expands it
job_case "a check reads the job's output" passes --check 'grep -q -x hello "$JOB_LOG"' "echo hello"
# shellcheck disable=SC2016 # the same
job_case "a check that does not find it" fails --check 'grep -q -x bye "$JOB_LOG"' "echo hello"
job_case "a check after a failed command" fails --check "true" "false"
job_case "no skips expected, none seen" passes --build build "$plain"
reason='Tests skipped in' job_case "no skips expected, one seen" fails --build build "$skipping"
job_case "the skip expected, seen" passes --build build --skips "$work/skips.txt" "$skipping"
reason='did not have' job_case "the skip expected, not seen" fails --build build --skips "$work/skips.txt" "$plain"
reason='Tests skipped in' job_case "another skip expected" fails --build build --skips "$work/other-skips.txt" "$skipping"
job_case "a build folder where ctest never ran" fails --build build "true"
job_case "a failed command, its skips as expected" fails --build build "$plain && exit 1"
job_case "a clone in a path with spaces and non-ASCII letters" passes \
    --clone "a path é/nested_if" --check "test -f plain/CMakeLists.txt" "pwd | grep -q 'a path é/nested_if$'"
if command -v tmux >/dev/null; then
    job_case "in a terminal, a command that passes" passes --terminal "true"
    job_case "in a terminal, a command that fails" fails --terminal "exit 4"
    reason='the compiler warned' job_case "in a terminal, a compiler's warning" fails --terminal "echo 'a.cpp:1:1: warning: w'"
    reason='changed the modes' job_case "in a terminal left without echo" fails --terminal "stty -echo"
    reason='changed the modes' job_case "in a terminal left in raw mode" fails --terminal "stty raw"
    job_case "in a terminal whose modes are put back" passes --terminal "stty -echo && stty echo"
    job_case "in a terminal, the skip expected, seen" passes --terminal --build build \
        --skips "$work/skips.txt" "$skipping"
else
    echo "error: tmux was not found: the terminal's cases cannot run" >&2
    wrong_cases+=("the terminal's cases")
fi

# Stopped as CTest stops a job past its time but for its kill: the clone goes.
folder=$work/stopped
mkdir "$folder"
(cd "$folder" && exec "$here/../job" "$work/source" "sleep 60") >"$case_log" 2>&1 &
job=$!
until [[ -d $folder/clone ]]; do sleep 0.1; done
kill -TERM "$job"
status=0
wait "$job" || status=$?
judged "a job stopped by SIGTERM" fails "$( ((status != 0)) && echo fails || echo passes)"
judged "a job stopped by SIGTERM, leaves no clone" passes \
    "$([[ ! -e $folder/clone ]] && echo passes || echo fails)"
cases_end
