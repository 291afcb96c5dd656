// Included by the tests' copy of main.cpp, which tests/cmake/make_variant.cmake
// writes: just before the outer test, a and b take the values that the
// environment gives, NESTED_IF_A and NESTED_IF_B, in the type main.cpp
// declares them with. So one copy runs the nested test on every pair of
// values, however main.cpp spells its declarations. Where that type cannot
// hold a value, the copy says so on stderr, as what it needs and why main.cpp
// cannot give it, and exits with copy_cannot_run.
#ifndef NESTED_IF_TESTS_COPY_VALUES_H
#define NESTED_IF_TESTS_COPY_VALUES_H

#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <type_traits>

namespace nested_if_copy {

// Not an exit status the program has: 0, or 1 when its lines cannot be written.
constexpr int copy_cannot_run = 86;

[[noreturn]] inline void cannot(const std::string &why)
{
    std::cerr << why << std::endl;
    std::exit(copy_cannot_run);
}

// The value of <name> from the environment, as main.cpp's type for it.
template <typename Declared> auto value(const char *name)
{
    using Type = std::remove_cv_t<std::remove_reference_t<Declared>>;
    const char *text = std::getenv(name[0] == 'a' ? "NESTED_IF_A" : "NESTED_IF_B");
    const long long wanted = text != nullptr ? std::strtoll(text, nullptr, 10) : 0;
    if constexpr (std::is_integral_v<Type>) {
        const bool fits =
            std::is_signed_v<Type>
                ? wanted >= static_cast<long long>(std::numeric_limits<Type>::min()) &&
                      wanted <= static_cast<long long>(std::numeric_limits<Type>::max())
                : wanted >= 0 &&
                      static_cast<unsigned long long>(wanted) <=
                          static_cast<unsigned long long>(std::numeric_limits<Type>::max());
        if (!fits) {
            cannot("it needs a and b of an integer type that holds " + std::to_string(wanted) +
                   ", and main.cpp's " + name + " is of a type that cannot hold it");
        }
        return static_cast<Type>(wanted);
    } else {
        cannot(std::string("it needs a and b of an integer type, and main.cpp's ") + name +
               " is of another type");
        return Type();
    }
}

} // namespace nested_if_copy

#endif
