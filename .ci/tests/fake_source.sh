# shellcheck shell=bash
# A repository that stands in for the sources in CI's own checks, for the
# jobs to clone.
# usage: fake_source FOLDER
fake_source() {
    mkdir -p "$1"
    echo "the fake sources" >"$1/README.md"
    git -C "$1" init -q
    git -C "$1" add -A
    git -C "$1" -c user.name=ci -c user.email=ci@localhost commit -q -m "the fake sources"
}
