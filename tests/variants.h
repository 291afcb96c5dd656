// The values that the tests' copy of main.cpp runs the nested test on. They
// are listed in tests/cmake/variants.cmake, as variant_values; to add a pair,
// add it there. The table below is generated from that list.
#ifndef NESTED_IF_TESTS_VARIANTS_H
#define NESTED_IF_TESTS_VARIANTS_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "copy_path.inc"
#include "copy_values.h"
#include "harness/process.h"

namespace nested_if_test {

struct Variant {
    const char *name;
    long long a;
    long long b;
};

inline void PrintTo(const Variant &v, std::ostream *os)
{
    *os << "a = " << v.a << ", b = " << v.b;
}

inline const Variant variants[] = {
#include "variants.inc"
};

// The copy with these values, or none.
inline const Variant *variant_with(long long a, long long b)
{
    for (const Variant &v : variants) {
        if (v.a == a && v.b == b) {
            return &v;
        }
    }
    return nullptr;
}

// Why a test that runs the copy skips when it cannot take the values.
inline const std::string copy_unmade =
    "the tests' copy of main.cpp cannot run with these values: Copies.TakeOtherValues says why";

// A run of the copy of main.cpp with the values of <v>.
inline Result run_copy(const Variant &v)
{
    set_environment("NESTED_IF_A", std::to_string(v.a));
    set_environment("NESTED_IF_B", std::to_string(v.b));
    return run(Launch({NESTED_IF_COPY}));
}

// A run of the copy given no values, in the test's own environment but for
// them: a program that needs its environment (system("pause") does) runs as
// it does for the tests.
inline Result run_copy_without_values()
{
    unset_environment("NESTED_IF_A");
    unset_environment("NESTED_IF_B");
    return run(Launch({NESTED_IF_COPY}));
}

// A run of the copy with <env>, "NAME=value" each, as its whole environment.
inline Result run_copy_in(std::vector<std::string> env)
{
    Launch launch({NESTED_IF_COPY});
    launch.env = std::move(env);
    return run(launch);
}

// The copy could not take these values, or none at all: it said why on
// stderr.
inline bool unmade(const Result &r)
{
    return r.exit_status == nested_if_copy::copy_cannot_run ||
           r.exit_status == nested_if_copy::copy_cannot_hold;
}

// The copy could take values, but not these: main.cpp's types cannot hold
// them.
inline bool not_held(const Result &r)
{
    return r.exit_status == nested_if_copy::copy_cannot_hold;
}

// What a learner reads where the copy could not take the values of <v>, in
// one sentence; empty where it could.
inline std::string why_unmade(const Result &r, const Variant &v)
{
    if (!unmade(r)) {
        return "";
    }
    std::string why = r.err;
    why.erase(why.find_last_not_of("\r\n") + 1);
    if (not_held(r)) {
        return "The tests' copy of main.cpp does not run with a = " + std::to_string(v.a) +
               " and b = " + std::to_string(v.b) + ": " + why + ".";
    }
    return "The tests' copy of main.cpp, which gives a and b other values, cannot be made: " + why +
           ".";
}

} // namespace nested_if_test

#endif
