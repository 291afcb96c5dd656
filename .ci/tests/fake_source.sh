# shellcheck shell=bash
# A repository that stands in for the sources in CI's own checks: cloned by
# the jobs, it holds small CTest projects, one with a test that skips
# (skips/) and one without (plain/).
# usage: fake_source FOLDER
fake_source() {
    mkdir -p "$1/skips" "$1/plain"
    local project
    for project in skips plain; do
        cat >"$1/$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(fake NONE)
enable_testing()
add_test(NAME Runs COMMAND ${CMAKE_COMMAND} -E true)
if(CMAKE_CURRENT_SOURCE_DIR MATCHES "skips$")
    add_test(NAME "Needs.ATool (skipped: the tool was not found)"
        COMMAND ${CMAKE_COMMAND} -E echo "skipped: the tool was not found")
    set_tests_properties("Needs.ATool (skipped: the tool was not found)" PROPERTIES
        SKIP_REGULAR_EXPRESSION "skipped: ")
endif()
CMAKE
    done
    git -C "$1" init -q
    git -C "$1" add -A
    git -C "$1" -c user.name=ci -c user.email=ci@localhost commit -q -m "the fake sources"
}
