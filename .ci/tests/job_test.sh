#!/usr/bin/env bash
# A job (.ci/job) fails on each thing it must refuse, and on nothing else: a
# failed command, one whose first && part failed, a compiler's warning in its
# output, a build whose skips the skips check refuses (and it calls that check
# as it must), a failed check wherever it stands, a terminal left in other modes;
# a terminal job runs in a folder too deep for a socket in it;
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
# The job runs from a copy, beside a stand-in for the skips check
# (.ci/expect_no_skips.cmake, whose own test is Checks.ExpectNoSkipsTakesOnlyTheExpected):
# it notes how it was called, and takes a build whose folder holds a verdict
# "right", refusing any other.
mkdir "$work/ci"
cp "$here/../job" "$work/ci/job"
cat >"$work/ci/expect_no_skips.cmake" <<'CMAKE'
file(WRITE "$ENV{SKIPS_CALLED}" "BUILD=${BUILD} EXPECTED=${EXPECTED}${SKIPS}\n")
file(READ "${BUILD}/verdict" verdict)
if(NOT verdict STREQUAL "right\n")
    message(FATAL_ERROR "the skips check refused the build: ${verdict}")
endif()
CMAKE
export SKIPS_CALLED=$work/skips-called
right="mkdir build && echo right >build/verdict"
wrong="mkdir build && echo wrong >build/verdict"

# usage: job_case CASE WANT [OPTION]... COMMAND
job_case() {
    local what=$1 want=$2 folder=${job_folder:-$work/job}
    shift 2
    rm -rf "$folder" && mkdir -p "$folder"
    judged "$what" "$want" "$(cd "$folder" && verdict "$work/ci/job" "${@:1:$#-1}" \
        "$work/source" "${@: -1}")"
    [[ ${wrong_cases[*]:-} != *"$what"* ]] || cat "$case_log"
    local left
    left=$(find "$folder" -mindepth 1 ! -name job.log ! -name LastTest.log)
    judged "$what, leaves nothing but its logs" passes "$([[ -z $left ]] && echo passes || echo fails)"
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
# usage: skips_called_case CASE HOW  (HOW: how the skips check was called, or
# nothing when it must not have been)
skips_called_case() {
    local how=''
    [[ ! -f $SKIPS_CALLED ]] || how=$(<"$SKIPS_CALLED")
    judged "$1, the skips check called as it must be" passes \
        "$([[ $how == "$2" ]] && echo passes || echo fails)"
    [[ $how == "$2" ]] || echo "  it was called: ${how:-not at all}; it must be: ${2:-not at all}"
    rm -f "$SKIPS_CALLED"
}
job_case "the skips check takes the build" passes --build build "$right"
skips_called_case "the skips check takes the build" "BUILD=$work/job/clone/build EXPECTED="
reason='the skips check refused the build' job_case "the skips check refuses the build" fails \
    --build build "$wrong"
skips_called_case "the skips check refuses the build" "BUILD=$work/job/clone/build EXPECTED="
job_case "the skips that the job expects" passes --build build --skips some-skips "$right"
skips_called_case "the skips that the job expects" "BUILD=$work/job/clone/build EXPECTED=some-skips"
job_case "a failed command, its skips as expected" fails --build build "$right && exit 1"
skips_called_case "a failed command, its skips as expected" ""
job_case "no build folder named" passes "$wrong"
skips_called_case "no build folder named" ""
# ctest's log of the build's run stays beside the job's log.
log="mkdir -p build/Testing/Temporary && echo the run >build/Testing/Temporary/LastTest.log"
job_case "a failed command, its ctest's log kept" fails --build build "$log && exit 1"
judged "a failed command, its ctest's log kept, the log there" passes \
    "$(grep -q -x 'the run' "$work/job/LastTest.log" 2>/dev/null && echo passes || echo fails)"
job_case "a clone in a path with spaces and non-ASCII letters" passes \
    --clone "a path é/nested_if" --check "test -f README.md" "pwd | grep -q 'a path é/nested_if$'"
if command -v tmux >/dev/null; then
    job_case "in a terminal, a command that passes" passes --terminal "true"
    job_case "in a terminal, a command that fails" fails --terminal "exit 4"
    reason='the compiler warned' job_case "in a terminal, a compiler's warning" fails --terminal "echo 'a.cpp:1:1: warning: w'"
    reason='changed the modes' job_case "in a terminal left without echo" fails --terminal "stty -echo"
    reason='changed the modes' job_case "in a terminal left in raw mode" fails --terminal "stty raw"
    job_case "in a terminal whose modes are put back" passes --terminal "stty -echo && stty echo"
    job_case "in a terminal, the skips check takes the build" passes --terminal --build build \
        "$right"
    skips_called_case "in a terminal, the skips check takes the build" \
        "BUILD=$work/job/clone/build EXPECTED="
    # A job's folder in CI's build of a checkout where a container job has
    # it, /__w/<repository>/<repository>, under a deeper folder: a path
    # there too long for a Unix socket's.
    repository=nested-if-a-teaching-program-in-cpp
    checkout=$work/home/runner/__w/$repository/$repository
    deep=$checkout/build-ci/jobs/Readme_Test_ClangLibcxxInAPathWithSpacesAndNonAsciiLetters
    ((${#checkout} >= 90 && ${#deep} > 107)) ||
        judged "the deep folder, too deep for a socket in it" passes fails
    job_folder=$deep job_case "in a terminal, in a deep folder" passes --terminal \
        --clone "a path with spaces é ü ñ/nested_if" "tty"
else
    echo "error: tmux was not found: the terminal's cases cannot run" >&2
    wrong_cases+=("the terminal's cases")
fi

# Stopped as CTest stops a job past its time but for its kill: the clone goes.
folder=$work/stopped
mkdir "$folder"
(cd "$folder" && exec "$work/ci/job" "$work/source" "sleep 60") >"$case_log" 2>&1 &
job=$!
until [[ -d $folder/clone ]]; do sleep 0.1; done
kill -TERM "$job"
status=0
wait "$job" || status=$?
judged "a job stopped by SIGTERM" fails "$( ((status != 0)) && echo fails || echo passes)"
judged "a job stopped by SIGTERM, leaves no clone" passes \
    "$([[ ! -e $folder/clone ]] && echo passes || echo fails)"
cases_end
