#!/usr/bin/env bash
# The runner of learners' edits (.ci/edits/run) fails each edit that it must
# and passes the others: fed a fake repository whose README's test command
# answers after main.cpp's text, it must fail a command that hangs, one that
# waits for a key, one that writes 2,000 lines, an answer without the phrase
# or with it scrolled above the last 24 rows, a wrong exit status, a build
# that stops where the compiler takes main.cpp, a table that says otherwise
# than the compiler, and a search text that main.cpp lacks; it must take the
# others, flag a known edit XFAIL or XPASS as it fails or passes, and fail
# the run, or not, as its edits do.
# usage: .ci/tests/edits_test.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runner=$here/../edits/run
# shellcheck source=.ci/tests/cases.sh
. "$here/cases.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_log=$work/case.log
: >"$case_log"
fence='```'

# usage: fake_repo FOLDER MAIN_CPP  -> a repository whose test command
# answers after the marks in main.cpp, as ctest would, and notes its pid.
# The one that hangs ignores the hangup that its terminal's end sends, as a
# program that a test started apart may; the one that waits for a key gives
# up after 20 s, so that a runner without its bound fails, not hangs.
fake_repo() {
    mkdir -p "$1"
    printf '# fake\n\n<!-- test -->\n%ssh\nbash fake_test.sh\n%s\n' "$fence" "$fence" >"$1/README.md"
    printf '%s\n' "$2" >"$1/main.cpp"
    cat >"$1/fake_test.sh" <<'SH'
echo $$ >>"$PIDS"
if grep -q -e STOPS -e "return x" main.cpp; then
    echo "main.cpp:1:1: error: refused"
    exit 1
fi
echo "Test project $PWD/build"
case $(<main.cpp) in
*HANG*) trap '' HUP && sleep 30 ;;
*KEYBOARD*) read -r -t 20 line && echo "read: $line" ;;
*MANY*) seq 2000 ;;
*SCROLL*) echo "the answer: a = 99" && seq 30 && exit 1 ;;
*ANSWER*) echo "the answer: a = 99" && exit 1 ;;
*QUIET*) exit 1 ;;
*SIZE*) stty size && exit 1 ;;
esac
exit 0
SH
    git -C "$1" init -q
    git -C "$1" add -A
    git -C "$1" -c user.name=ci -c user.email=ci@localhost commit -q -m "the fake sources"
}
export PIDS=$work/pids
fake_repo "$work/repo" 'int main() { return 0; } // MARK'

# usage: edit NAME EXPECT SEARCH REPLACEMENT [LINE]...  -> a block of the table
edit() {
    printf 'edit: %s\nexpect: %s\nreplace: %s => %s\n' "$1" "$2" "$3" "$4"
    shift 4
    (($# == 0)) || printf '%s\n' "$@"
    echo
}
{
    echo "# A table of the runner's own cases."
    echo
    edit "passes" pass MARK PASSES
    edit "hangs" pass MARK HANG
    edit "waits for a key" fail MARK KEYBOARD "says: read:"
    edit "writes 2,000 lines" pass MARK MANY
    edit "lacks the phrase" fail MARK ANSWER "says: b = 201"
    edit "has the phrase" fail MARK ANSWER "says: A = 99"
    edit "has one of the phrases" fail MARK ANSWER "says: b = 201 | a = 99"
    edit "has the phrase above the last 24 rows" fail MARK SCROLL "says: a = 99"
    edit "fails where it must pass" pass MARK QUIET
    edit "passes where it must fail" fail MARK PASSES "says: Test project"
    edit "stops the build that the compiler takes" fail MARK STOPS "says: refused"
    edit "refused, the build stops with the message" build-stops "return 0;" "return x;" \
        "says: refused"
    edit "refused, where the table says fail" fail "return 0;" "return x;" "says: refused"
    edit "build-stops, where the compiler takes it" build-stops MARK STOPS "says: refused"
    edit "known, and fails" pass MARK QUIET "known: a flag"
    edit "known, and passes" pass MARK PASSES "known: a flag"
    edit "a search text that main.cpp lacks" pass NOSUCH PASSES
    edit "in an 80x24 terminal" fail MARK SIZE "says: 24 80"
} >"$work/table"

# usage: edit_case NAME VERDICT [REASON]  -> the edit's line has VERDICT,
# and REASON, if any, is in what the runner says of it.
output=$work/output
edit_case() {
    local said
    said=$(awk -v name="$1" '
        /^[A-Z]+ +[0-9.]+ s  / { on = (substr($0, index($0, " s  ") + 4) == name) }
        on' "$output")
    judged "edit '$1': $2" passes \
        "$([[ $said == "$2 "* ]] && echo passes || echo fails)"
    [[ $said == "$2 "* ]] || printf 'it said:\n%s\n' "${said:-nothing}"
    if (($# > 2)); then
        judged "edit '$1': says $3" passes \
            "$([[ $said == *"$3"* ]] && echo passes || echo fails)"
    fi
}
status=0
"$runner" --table "$work/table" --repo "$work/repo" --limit 3 >"$output" 2>&1 || status=$?
cat "$output"
judged "a table with failing edits" fails "$( ((status != 0)) && echo fails || echo passes)"
edit_case "passes" PASS
edit_case "hangs" FAIL "not done within 3 s"
edit_case "waits for a key" FAIL "not done within 3 s"
edit_case "writes 2,000 lines" FAIL "it wrote 2001 lines, more than 1500"
edit_case "lacks the phrase" FAIL "not on the last 24 rows: b = 201"
edit_case "has the phrase" PASS
edit_case "has one of the phrases" PASS
edit_case "has the phrase above the last 24 rows" FAIL "not on the last 24 rows: a = 99"
edit_case "fails where it must pass" FAIL "it exited 1, where it must pass"
edit_case "passes where it must fail" FAIL "it exited 0, where it must fail"
edit_case "stops the build that the compiler takes" FAIL \
    "the build stopped, though the compiler takes main.cpp"
edit_case "refused, the build stops with the message" PASS
edit_case "refused, where the table says fail" FAIL \
    "the compiler refuses main.cpp, where the table says fail"
edit_case "build-stops, where the compiler takes it" FAIL \
    "the compiler takes main.cpp, where the table says the build stops"
edit_case "known, and fails" XFAIL "it exited 1, where it must pass"
edit_case "known, and passes" XPASS "its flag may go"
edit_case "a search text that main.cpp lacks" FAIL "the table no longer fits it"
edit_case "in an 80x24 terminal" PASS
last=$(tail -n 1 "$output")
judged "the last line counts them" passes \
    "$([[ $last == "5 passed, 11 failed" ]] && echo passes || echo fails)"
left=''
while read -r pid; do
    ! kill -0 "$pid" 2>/dev/null || left+=" $pid"
done <"$PIDS"
judged "the commands it stopped are gone" passes "$([[ -z $left ]] && echo passes || echo fails)"

# A table of passes and known edits passes; a table in error, or a test
# command that fails as committed, stops it before any edit.
{
    edit "passes" pass MARK PASSES
    edit "known, and fails" pass MARK QUIET "known: a flag"
    edit "known, and passes" pass MARK PASSES "known: a flag"
} >"$work/good-table"
judged "a table of passes and known edits" passes \
    "$(verdict "$runner" --table "$work/good-table" --repo "$work/repo" --limit 3)"
[[ $(tail -n 1 "$case_log") == "1 passed, 0 failed" ]] ||
    judged "a table of passes and known edits, its last line" passes fails
printf 'edit: x\nexpect: pass\nreplace: MARK => PASSES\nsays so: x\n' >"$work/bad-table"
reason='unknown key says so' judged "a table with an unknown key" fails \
    "$(verdict "$runner" --table "$work/bad-table" --repo "$work/repo")"
fake_repo "$work/failing-repo" 'int main() { return 0; } // MARK QUIET'
reason='the test command fails with main.cpp as committed' judged \
    "a test command that fails as committed" fails \
    "$(verdict "$runner" --table "$work/good-table" --repo "$work/failing-repo")"
cases_end
