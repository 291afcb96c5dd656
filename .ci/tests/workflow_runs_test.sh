#!/usr/bin/env bash
# CI's check that the hosted workflow runs README.md's commands as written
# (.ci/workflow_runs.cmake) passes the workflow as it is, and fails for a
# step of any one job whose command drifts from the README's while another
# job keeps it, for a job that lost such a step, and for a README whose
# command changed alone.
# usage: .ci/tests/workflow_runs_test.sh SOURCE
set -euo pipefail
source=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=.ci/tests/cases.sh
. "$here/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_log=$work/case.log
jobs='ubuntu=run,test,compile;windows=run,run-cmd,test,compile-cl;macos=run,test,compile'

# usage: runs_case CASE WANT SED_OF_THE_WORKFLOW [SED_OF_THE_README]
runs_case() {
    sed -e "$3" "$source/.github/workflows/ci.yml" >"$work/ci.yml"
    sed -e "${4:-}" "$source/README.md" >"$work/README.md"
    judged "$1" "$2" "$(verdict cmake "-DWORKFLOW=$work/ci.yml" "-DDOC=$work/README.md" \
        "-DJOBS=$jobs" -P "$here/../workflow_runs.cmake")"
    [[ ${wrong_cases[*]:-} != *"$1"* ]] || cat "$case_log"
}

# The lines of one job, from its name to the next job's.
in_job() { echo "/^  $1:\$/,/^  [a-z0-9-]*:\$/ { $2 }"; }

runs_case "the workflow as it is" passes ''
reason='ubuntu, "Test command" does not run test' runs_case \
    "ubuntu's test command drifts, macos's as written" fails \
    "$(in_job ubuntu 's/^\( *cmake -B build -DBUILD_TESTING=ON .*\)-j 4 \(--output\)/\1-j 2 \2/')"
reason='macos, "Run command" does not run run' runs_case \
    "macos's run command drifts, ubuntu's as written" fails \
    "$(in_job macos 's/--target nested_if && /--target nested_if \&\& true \&\& /')"
reason='windows, "Run command, cmd.exe" does not run run-cmd' runs_case \
    "windows' cmd.exe run command drifts" fails \
    "$(in_job windows 's/&& build\\Release\\nested_if$/\&\& build\\Release\\nested_if.exe/')"
reason='windows, "Compile command, cl" does not run compile-cl' runs_case \
    "windows' cl compile command drifts" fails \
    "$(in_job windows 's|/O2 main.cpp|/O1 main.cpp|')"
reason='macos has no step that runs compile as written' runs_case \
    "macos's compile step renamed" fails \
    "$(in_job macos 's/- name: Compile command$/- name: Compiling/')"
reason='ubuntu has no step that runs test as written' runs_case \
    "ubuntu's test step gone" fails \
    "$(in_job ubuntu 's/- name: Test command$/- name: Tests/')"
reason='does not run test' runs_case "README.md's test command changed alone" fails '' \
    's/ctest --test-dir build -C Release -j 4 /ctest --test-dir build -C Release -j 8 /'
cases_end
