#!/usr/bin/env bash
# The docs' commands are found word for word or refused (.ci/docs.cmake), and
# the hosted workflow is held to run them as a line of their own
# (.ci/workflow_runs.cmake): a missing marker, a marker inside a longer line,
# an empty block, a workflow line that differs, and the command inside a
# longer line are each refused.
# usage: .ci/tests/docs_test.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ci=$(cd "$here/.." && pwd)
# shellcheck source=.ci/tests/cases.sh
. "$here/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_log=$work/case.log
fence='```'
command='cmake -B build && cmake --build build && ./build/x'
# shellcheck disable=SC2016 # CMake's own variables
printf 'include("%s/docs.cmake")\nci_doc_command(found "${DOC}" run)\nmessage(STATUS "found [${found}]")\n' \
    "$ci" >"$work/find.cmake"

# usage: doc_case CASE WANT DOC_TEXT
doc_case() {
    printf '%s' "$3" >"$work/doc.md"
    judged "$1" "$2" "$(verdict cmake -DDOC="$work/doc.md" -P "$work/find.cmake")"
    if [[ $2 == passes ]] && ! grep -q -F -x -e "-- found [$command]" "$case_log"; then
        judged "$1, the command word for word" passes fails
    fi
}
doc_case "the marked command" passes $'# x\n\n<!-- run -->\n'"$fence"$'sh\n'"$command"$'\n'"$fence"$'\n'
doc_case "the marked command, CR LF" passes $'<!-- run -->\r\n'"$fence"$'sh\r\n'"$command"$'\r\n'"$fence"$'\r\n'
doc_case "another marker first" passes $'<!-- run-cmd -->\n'"$fence"$'\nother\n'"$fence"$'\n\n<!-- run -->\n'"$fence"$'sh\n'"$command"$'\n'"$fence"$'\n'
reason='has no line <!-- run -->' doc_case "no marker" fails $'# x\n'"$fence"$'sh\n'"$command"$'\n'"$fence"$'\n'
reason='has no line <!-- run -->' doc_case "the marker inside a longer line" fails \
    $'see <!-- run --> here\n'"$fence"$'sh\n'"$command"$'\n'"$fence"$'\n'
reason='has no command' doc_case "an empty block" fails $'<!-- run -->\n'"$fence"$'sh\n'"$fence"$'\n'
reason='has no command' doc_case "a blank line for a command" fails $'<!-- run -->\n'"$fence"$'sh\n\n'"$fence"$'\n'
reason='is not followed by a code block' doc_case "no block after the marker" fails \
    $'<!-- run -->\n'"$command"$'\n'
reason='is not followed by a code block' doc_case "the marker at the end" fails $'<!-- run -->\n'

printf '<!-- run -->\n%ssh\n%s\n%s\n' "$fence" "$command" "$fence" >"$work/README.md"
# usage: workflow_case CASE WANT WORKFLOW_TEXT
workflow_case() {
    printf '%s' "$3" >"$work/ci.yml"
    judged "$1" "$2" "$(verdict cmake -DWORKFLOW="$work/ci.yml" -DDOC="$work/README.md" \
        -DJOBS=a=run -P "$ci/workflow_runs.cmake")"
}
step=$'jobs:\n  a:\n    steps:\n      - name: Run command\n        run: |\n          rm -rf build\n'
workflow_case "the command, as a line of its own" passes "$step          $command"$'\n'
workflow_case "the command on the last line, with no line end" passes "$step          $command"
workflow_case "the command, CR LF" passes "${step//$'\n'/$'\r\n'}          $command"$'\r\n'
reason='does not run' workflow_case "no such line" fails "$step"
reason='does not run' workflow_case "a line that differs" fails "$step          ${command/-B/-S}"$'\n'
reason='does not run' workflow_case "the command with more after it" fails \
    "$step          $command && echo more"$'\n'
reason='does not run' workflow_case "the command with more before it" fails \
    "$step          echo && $command"$'\n'
reason='does not run' workflow_case "the command in a comment" fails "$step          # $command"$'\n'
reason='does not run' workflow_case "in a longer line, then as a comment" fails \
    "$step          x$command"$'\n'"          # $command"$'\n'
workflow_case "in a longer line, then as a line of its own" passes \
    "$step          x$command"$'\n'"          $command"$'\n'
printf '%s      - name: Run command, cmd.exe\n        run: |\n          %s\n' \
    "$step          $command"$'\n' "$command" >"$work/ci.yml"
reason='has no line <!-- run-cmd -->' judged "a marker that the README lacks" fails \
    "$(verdict cmake -DWORKFLOW="$work/ci.yml" -DDOC="$work/README.md" -DJOBS=a=run,run-cmd \
        -P "$ci/workflow_runs.cmake")"
cases_end
