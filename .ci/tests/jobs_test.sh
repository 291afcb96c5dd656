#!/usr/bin/env bash
# CI's jobs together (.ci/ci.cmake's ci_job, run by .ci/jobs) fail when any
# one fails, wherever it stands among them, and when one runs past its time,
# which leaves a clone that Jobs.LeftNoClone reports and removes; .ci/jobs
# runs as many at once as the cores it may use.
# usage: .ci/tests/jobs_test.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ci=$(cd "$here/.." && pwd)
# shellcheck source=.ci/tests/cases.sh
. "$here/cases.sh"
# shellcheck source=.ci/tests/fake_source.sh
. "$here/fake_source.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_log=$work/case.log
fake_source "$work/source"

# usage: jobs_case CASE WANT CI_JOB_LINE...
jobs_case() {
    local what=$1 want=$2 line
    shift 2
    rm -rf "$work/project" "$work/build"
    mkdir "$work/project"
    {
        echo "cmake_minimum_required(VERSION 3.22)"
        echo "project(jobs NONE)"
        echo "enable_testing()"
        echo "set(SOURCE \"$work/source\")"
        echo "include(\"$ci/ci.cmake\")"
        for line in "$@"; do echo "$line"; done
    } >"$work/project/CMakeLists.txt"
    cmake -S "$work/project" -B "$work/build" >/dev/null
    judged "$what" "$want" "$(verdict "$ci/jobs" "$work/build")"
    [[ ${wrong_cases[*]:-} != *"$what"* ]] || cat "$case_log"
}

ok='ci_job(Passes MEMORY 1 COMMAND "true")'
bad='ci_job(Fails MEMORY 1 COMMAND "exit 1")'
jobs_case "three jobs that pass" passes "$ok" "${ok/Passes/Second}" "${ok/Passes/Third}"
jobs_case "the first of three fails" fails "$bad" "${ok/Passes/Second}" "${ok/Passes/Third}"
jobs_case "the second of three fails" fails "$ok" "$bad" "${ok/Passes/Third}"
jobs_case "the last of three fails" fails "$ok" "${ok/Passes/Second}" "$bad"
jobs_case "a job whose check fails" fails "$ok" 'ci_job(Checked MEMORY 1 COMMAND "true" CHECK "false")'
jobs_case "a job that leaves nothing" passes "$ok"
grep -q -E 'Jobs\.LeftNoClone \.+ +Passed' "$case_log" ||
    judged "Jobs.LeftNoClone ran after the jobs" passes fails
reason='jobs left these behind' jobs_case "a job past its time" fails "$ok" \
    'ci_job(Slow MEMORY 1 TIMEOUT 2 COMMAND "sleep 30")'
judged "a job past its time, its clone removed" passes \
    "$([[ ! -e $work/build/jobs/Slow/clone ]] && echo passes || echo fails)"
reason='cores 1,' judged "on one core, one job at a time" passes \
    "$(verdict taskset -c 0 "$ci/jobs" "$work/build" -R '^Passes$')"
cases_end
