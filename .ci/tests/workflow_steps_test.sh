#!/usr/bin/env bash
# The hosted ubuntu and macos jobs' cheap steps, run here as the runner runs
# their shell (.ci/workflow_step --list), pass as they are and fail with a
# fault that one of their checks must see: a program that exits 0 on a full
# device or with its output closed, a README command whose first && part
# fails, a test that skips for no reason the build gives. A step that is not
# there is an error, and so are a run step whose shell is not named, a step
# that runs ctest without checking its skips after it, and a job that runs
# ctest and keeps no LastTest.log when a step failed.
# usage: .ci/tests/workflow_steps_test.sh SOURCE
set -euo pipefail
source=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=.ci/tests/cases.sh
. "$here/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_log=$work/case.log

# Each fault, as a change to the sources of a clone.
fault() {
    case $1 in
    none) ;;
    exits-0-when-full)
        sed -i 's/^\( *\)failure\.report();$/&\n\1if (failure.error == ENOSPC) std::_Exit(0);/' stdout_check.cpp
        grep -q ENOSPC stdout_check.cpp ;;
    exits-0-when-closed)
        sed -i 's/^\( *\)failure\.report();$/&\n\1if (failure.error == EBADF) std::_Exit(0);/' stdout_check.cpp
        grep -q EBADF stdout_check.cpp ;;
    does-not-compile) echo '#error a fault' >>stdout_check.cpp ;;
    does-not-configure) echo 'message(FATAL_ERROR "a fault")' >>CMakeLists.txt ;;
    # The program and a test of it, for a test step in seconds, with the
    # configure's record of the build's facilities (none); and a test that
    # skips as it runs, as the tests' helpers have it, which no facility
    # explains.
    small-build | a-stray-skip)
        cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(nested_if CXX)
add_executable(nested_if main.cpp console_title_posix.cpp stdout_check.cpp)
set_target_properties(nested_if PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/Release)
file(WRITE ${PROJECT_BINARY_DIR}/nested_if_facilities.cmake "set(facilities \"\")\n")
enable_testing()
add_test(NAME Runs COMMAND nested_if)
CMAKE
        [[ $1 == small-build ]] || cat >>CMakeLists.txt <<'CMAKE'
add_test(NAME Stray COMMAND sh -c "echo 'skipped: for no reason'")
set_tests_properties(Stray PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
CMAKE
        ;;
    esac
}

# usage: step_case JOB STEP FAULT WANT
step_case() {
    local clone=$work/clone what="$1, $2, fault $3" shell
    rm -rf "$clone"
    git clone -q "$source" "$clone"
    (cd "$clone" && fault "$3")
    local workflow=$clone/.github/workflows/ci.yml
    if ! "$here/../workflow_step" "$1" "$2" "$workflow" >"$work/step.sh" 2>"$case_log"; then
        judged "$what, the step is there" passes fails
        cat "$case_log"
        return
    fi
    # The command the runner runs the step's file with, its words split.
    shell=$("$here/../workflow_step" --list "$workflow" |
        awk -F '\t' -v job="$1" -v step="$2" '$1 == job && $2 == step { print $4 }')
    local -a command
    read -r -a command <<<"${shell//\{0\}/$work/step.sh}"
    echo "== $what: ${command[*]}"
    judged "$what" "$4" "$(cd "$clone" && verdict "${command[@]}" </dev/null)"
    if [[ ${wrong_cases[*]:-} == *"$what"* ]]; then cat "$case_log"; fi
}

step_case ubuntu "Compile command" none passes
step_case ubuntu "Compile command" exits-0-when-full fails
step_case ubuntu "Compile command" exits-0-when-closed fails
step_case ubuntu "Compile command" does-not-compile fails
step_case macos "Compile command" none passes
step_case macos "Compile command" exits-0-when-closed fails
step_case macos "Compile command" does-not-compile fails
step_case ubuntu "Run command" none passes
step_case ubuntu "Run command" does-not-configure fails
step_case macos "Run command" none passes
step_case macos "Run command" does-not-configure fails
for job in ubuntu macos; do
    step_case $job "Test command" small-build passes
    reason='skipped as it ran' step_case $job "Test command" a-stray-skip fails
done

# Each job's steps run in the shell its checks assume: bash, named.
steps=$("$here/../workflow_step" --list "$source/.github/workflows/ci.yml")
for job in linux ubuntu macos; do
    shells=$(awk -F '\t' -v job="$job" '$1 == job { print $3 " " $4 }' <<<"$steps" | sort -u)
    judged "$job's run steps run in a named bash" passes \
        "$([[ $shells == "named bash --noprofile --norc -e -o pipefail {0}" ]] && echo passes ||
            echo fails)"
done
# What the workflow's readers refuse.
sed '/^  macos:$/,$ { /^    defaults:$/,/^        shell: bash$/d }' \
    "$source/.github/workflows/ci.yml" >"$work/unnamed.yml"
reason='whose shell is not named: macos: tmux and mermaid (runs as bash -e {0})' \
    judged "a job without its defaults' shell" fails \
    "$(verdict "$here/../workflow_step" --named-shells "$work/unnamed.yml")"
judged "the workflow as it is, its shells named" passes \
    "$(verdict "$here/../workflow_step" --named-shells "$source/.github/workflows/ci.yml")"
sed '/^  windows-vs2022:$/,/^  [a-z]*:$/ { /expect_no_skips\.cmake$/d }' \
    "$source/.github/workflows/ci.yml" >"$work/unchecked.yml"
reason='do not check its skips after it: windows-vs2022: 32-bit Visual Studio 2022 build' \
    judged "a test step without its skips check" fails \
    "$(verdict "$here/../workflow_step" --skips-checked "$work/unchecked.yml")"
judged "the workflow as it is, its test steps checking their skips" passes \
    "$(verdict "$here/../workflow_step" --skips-checked "$source/.github/workflows/ci.yml")"
for job in linux windows; do
    sed "/^  $job:\$/,/^  [a-z0-9-]*:\$/ { /LastTest\.log\$/d }" \
        "$source/.github/workflows/ci.yml" >"$work/unkept.yml"
    reason="keep no LastTest.log when a step failed: $job" \
        judged "the $job job, its ctest log not kept" fails \
        "$(verdict "$here/../workflow_step" --logs-kept "$work/unkept.yml")"
done
sed '/^  windows:$/,/^  [a-z0-9-]*:$/ { /if: failure()$/d }' \
    "$source/.github/workflows/ci.yml" >"$work/unkept.yml"
reason="keep no LastTest.log when a step failed: windows" \
    judged "the windows job, its ctest log kept on success alone" fails \
    "$(verdict "$here/../workflow_step" --logs-kept "$work/unkept.yml")"
judged "the workflow as it is, each test job keeping ctest's log" passes \
    "$(verdict "$here/../workflow_step" --logs-kept "$source/.github/workflows/ci.yml")"
reason='has no step "Compile" with a run block in the job macos' \
    judged "a step that is not there" fails \
    "$(verdict "$here/../workflow_step" macos Compile "$source/.github/workflows/ci.yml")"
reason='has no step "Compile command" with a run block in the job mac' \
    judged "a job that is not there" fails \
    "$(verdict "$here/../workflow_step" mac "Compile command" "$source/.github/workflows/ci.yml")"
cases_end
