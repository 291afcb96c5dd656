// The values that the tests' copy of main.cpp runs the nested test on. They
// are listed in tests/cmake/variants.cmake, as variant_values; to add a pair,
// add it there. The table below is generated from that list.
#ifndef NESTED_IF_TESTS_VARIANTS_H
#define NESTED_IF_TESTS_VARIANTS_H

#include <ostream>
#include <string>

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

// Why the tests that run the copy skip when it cannot be made.
inline const std::string copy_unmade =
    "the copy of main.cpp with other values cannot be made: Copies.TakeOtherValues says why";

// A run of the copy of main.cpp with the values of <v>.
inline Result run_copy(const Variant &v)
{
    set_environment("NESTED_IF_A", std::to_string(v.a));
    set_environment("NESTED_IF_B", std::to_string(v.b));
    return run(Launch({NESTED_IF_COPY}));
}

// The copy could not take the values: it said why on stderr.
inline bool unmade(const Result &r)
{
    return r.exit_status == nested_if_copy::copy_cannot_run;
}

// What a learner reads where the copy could not take the values, in one
// sentence; empty where it could.
inline std::string why_unmade(const Result &r)
{
    if (!unmade(r)) {
        return "";
    }
    std::string why = r.err;
    why.erase(why.find_last_not_of("\r\n") + 1);
    return "The tests' copy of main.cpp, which gives a and b other values just before the outer "
           "test, cannot be made: " +
           why + ".";
}

} // namespace nested_if_test

#endif
