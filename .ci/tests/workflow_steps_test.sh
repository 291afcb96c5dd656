#!/usr/bin/env bash
# The hosted ubuntu and macos jobs' cheap steps, run here as the runner runs
# a bash step, pass as they are and fail with a fault that one of their checks
# must see: a program that exits 0 on a full device or with its output closed,
# a README command whose first && part fails.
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
    esac
}

# usage: step_case JOB STEP FAULT WANT
step_case() {
    local clone=$work/clone
    rm -rf "$clone"
    git clone -q "$source" "$clone"
    (cd "$clone" && fault "$3")
    "$here/../workflow_step" "$1" "$2" "$clone/.github/workflows/ci.yml" >"$work/step.sh"
    judged "$1, $2, fault $3" "$4" "$(cd "$clone" &&
        verdict bash --noprofile --norc -eo pipefail "$work/step.sh" </dev/null)"
    if [[ ${wrong_cases[*]:-} == *"$1, $2, fault $3"* ]]; then cat "$case_log"; fi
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
cases_end
