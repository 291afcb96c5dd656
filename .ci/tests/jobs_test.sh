#!/usr/bin/env bash
# CI's jobs together (.ci/ci.cmake's ci_job, run by .ci/jobs) fail when any
# one fails, wherever it stands among them, when none is there, when any of
# a job's checks fails, when a job's ctest ran no test or its build is not
# named for the check of its tests, when a preset is run by no job, and when
# one runs past its time,
# which leaves a clone that Jobs.LeftNoClone reports and removes; .ci/jobs
# runs as many at once as the cores it may use and the memory hold.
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
jobs=("$ci/jobs")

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
    # A project that does not configure fails as a run of it would.
    # shellcheck disable=SC2016 # the inner shell's own
    judged "$what" "$want" "$(verdict bash -c 'cmake -S "$1" -B "$2" && "${@:3}" "$2"' - \
        "$work/project" "$work/build" "${jobs[@]}")"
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
reason='No tests were found' jobs_case "no job and no check at all" fails
reason='the check failed: false' jobs_case "the first of a job's two checks fails" fails \
    'ci_job(Checked MEMORY 1 COMMAND "true" CHECK "false" CHECK "true")'
reason='the check failed: false' jobs_case "the last of a job's two checks fails" fails \
    'ci_job(Checked MEMORY 1 COMMAND "true" CHECK "true" CHECK "false")'
# shellcheck disable=SC2016 # the job's shell expands it
jobs_case "a job's two checks pass" passes \
    'ci_job(Checked MEMORY 1 COMMAND "echo hello" CHECK "grep -q hello $JOB_LOG" CHECK "true")'
# A job's ctest in a build as configure leaves it, with its record of the
# facilities (here none) and as many tests as asked, all passing; the job's
# check of its skips is the real one.
cat >"$work/ctest_job.sh" <<'CTEST'
mkdir build
echo 'set(facilities "")' >build/nested_if_facilities.cmake
for ((i = 0; i < $1; ++i)); do echo "add_test(test$i true)"; done >build/CTestTestfile.cmake
ctest --test-dir build
CTEST
reason='holds no test' jobs_case "a job whose ctest ran no test" fails \
    "ci_job(NoTests MEMORY 1 BUILD build COMMAND \"bash '$work/ctest_job.sh' 0\")"
jobs_case "a job whose ctest ran a test" passes \
    "ci_job(ATest MEMORY 1 BUILD build COMMAND \"bash '$work/ctest_job.sh' 1\")"
# Presets, one of them hidden: each that is not must be run by some job.
cat >"$work/presets.json" <<'JSON'
{"version": 3, "configurePresets": [{"name": "base", "hidden": true},
    {"name": "one", "inherits": "base"}, {"name": "two"}]}
JSON
presets="ci_every_preset_runs(\"$work/presets.json\")"
run_one='ci_job(One MEMORY 1 COMMAND "echo cmake --preset one && true")'
run_two='ci_job(Two MEMORY 1 COMMAND "echo cmake --preset two")'
jobs_case "each preset run" passes "$run_one" "$run_two" "$presets"
reason='runs these presets: two' jobs_case "a preset that no job runs" fails "$run_one" "$presets"
reason='runs these presets: one' jobs_case "a preset whose name is only a prefix of one run" fails \
    "${run_one/one/one-more}" "$run_two" "$presets"
reason='runs ctest and names no BUILD' jobs_case "a job that runs ctest, its build not named" fails \
    'ci_job(Unnamed MEMORY 1 COMMAND "ctest --test-dir build")'
reason='jobs left these behind' jobs_case "a job past its time" fails "$ok" \
    'ci_job(Slow MEMORY 1 TIMEOUT 2 COMMAND "sleep 30")'
judged "a job past its time, its clone removed" passes \
    "$([[ ! -e $work/build/jobs/Slow/clone ]] && echo passes || echo fails)"

# Two jobs that pass only when they run at the same time: each marks that it
# runs and waits a while for the other's mark.
cat >"$work/meet.sh" <<'MEET'
touch "$1"
for _ in $(seq 50); do
    [[ ! -e $2 ]] || exit 0
    sleep 0.1
done
echo "the other job did not run meanwhile"
exit 1
MEET
# usage: meet_case CASE WANT MEMORY [TASKSET_CPUS]
meet_case() {
    rm -f "$work/one" "$work/two"
    jobs_case "$1" "$2" \
        "ci_job(One MEMORY $3 COMMAND \"bash '$work/meet.sh' '$work/one' '$work/two'\")" \
        "ci_job(Two MEMORY $3 COMMAND \"bash '$work/meet.sh' '$work/two' '$work/one'\")"
}
# The memory .ci/jobs finds here, from its own words.
"$ci/jobs" "$work/build" >"$case_log" 2>&1 || true
gib=$(sed -n 's/^== CI.s jobs: cores [0-9]*, memory \([0-9]*\) GiB$/\1/p' "$case_log")
if (($(nproc) >= 2)); then
    jobs=(taskset -c 0-1 "$ci/jobs")
    meet_case "two jobs on two cores" passes 1
    jobs=(taskset -c 0 "$ci/jobs")
    meet_case "two jobs on one core" fails 1
    jobs=(taskset -c 0-1 "$ci/jobs")
    meet_case "two jobs on two cores that each need all the memory" fails "$gib"
else
    echo "left out: the cases of two jobs at once (this process may use one core only)"
fi

# In a memory cgroup whose limit is below what the system has available, the
# jobs get the limit. Only where this process may make one (root, and a
# cgroup tree it may write); elsewhere the case says so and is left out.
group=''
if [[ -w /sys/fs/cgroup/memory && ! -f /sys/fs/cgroup/cgroup.controllers ]]; then
    group=/sys/fs/cgroup/memory/nested_if-ci-test-$$
    mkdir "$group" && echo $((3 * 1024 * 1024 * 1024)) >"$group/memory.limit_in_bytes" || group=''
elif [[ -f /sys/fs/cgroup/cgroup.controllers ]]; then
    parent=/sys/fs/cgroup$(awk -F: '$1 == "0" { print $3 }' /proc/self/cgroup)
    group=$parent/nested_if-ci-test-$$
    { mkdir "$group" && echo 3G >"$group/memory.max"; } 2>/dev/null || group=''
fi
if [[ -n $group ]]; then
    # shellcheck disable=SC2016 # the inner shell's own
    jobs=(bash -c 'echo $$ >"$1/cgroup.procs" && exec "${@:2}"' - "$group" "$ci/jobs")
    jobs_case "in a memory cgroup of 3 GiB" passes "$ok"
    grep -q 'memory 3 GiB$' "$case_log" ||
        judged "in a memory cgroup of 3 GiB, the jobs get 3 GiB" passes fails
    rmdir "$group"
else
    echo "left out: in a memory cgroup of 3 GiB (no memory cgroup can be made here)"
fi
cases_end
