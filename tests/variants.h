// The copies of main.cpp that the build makes with other values of a and b.
// Their values are listed in tests/CMakeLists.txt, as variant_values; to add
// one, add its pair there. The table below is generated from that list.
#ifndef NESTED_IF_TESTS_VARIANTS_H
#define NESTED_IF_TESTS_VARIANTS_H

#include <ostream>

namespace nested_if_test {

struct Variant {
    const char *name;
    long long a;
    long long b;
    const char *path; // the program built from it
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

} // namespace nested_if_test

#endif
