// Included by the tests' copy of main.cpp, which tests/cmake/make_variant.cmake
// writes: just before the outer test, a and b take the values that the
// environment gives, NESTED_IF_A and NESTED_IF_B, in the type main.cpp
// declares them with; where one is not set, the variable keeps main.cpp's
// value. So one copy runs the nested test on every pair of values, however
// main.cpp spells its declarations. The copy asks of a variable only what its
// type holds: where it cannot, it says why on stderr and exits with a status
// of its own, which the program itself never has (0, or 1 when its lines
// cannot be written).
#ifndef NESTED_IF_TESTS_COPY_VALUES_H
#define NESTED_IF_TESTS_COPY_VALUES_H

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

namespace nested_if_copy {

// The copy cannot run with any values: it does not compile, main.cpp has no
// outer test, or a or b is not a number.
constexpr int copy_cannot_run = 86;
// main.cpp's type for a or b cannot hold the value asked of it.
constexpr int copy_cannot_hold = 87;
// What the environment gives is no whole number: the tests' own fault.
constexpr int copy_misused = 88;

[[noreturn]] inline void cannot(int status, const std::string &why)
{
    std::cerr << why << std::endl;
    std::exit(status);
}

// <text> as a whole number in base ten, all of it; none where it is empty,
// holds anything else or is out of range.
inline std::optional<long long> whole_number(const char *text)
{
    if (text == nullptr || *text == '\0' || *text == ' ' || *text == '\t') {
        return std::nullopt;
    }
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || errno == ERANGE) {
        return std::nullopt;
    }
    return value;
}

// Empty where a variable of <Type> holds <wanted> exactly and std::cout
// writes it as those digits, as the tests' lines have it; else why not, as
// words that follow "main.cpp's a".
template <typename Type> std::string why_not_held(long long wanted)
{
    if constexpr (!std::is_arithmetic_v<Type>) {
        return "is not of a number type";
    } else if constexpr (std::is_integral_v<Type>) {
        const bool fits =
            std::is_signed_v<Type>
                ? wanted >= static_cast<long long>(std::numeric_limits<Type>::min()) &&
                      wanted <= static_cast<long long>(std::numeric_limits<Type>::max())
                : wanted >= 0 &&
                      static_cast<unsigned long long>(wanted) <=
                          static_cast<unsigned long long>(std::numeric_limits<Type>::max());
        if (!fits) {
            return "is of a type that cannot hold " + std::to_string(wanted);
        }
    } else if constexpr (std::is_floating_point_v<Type>) {
        // Held exactly where its digits, but for the trailing zero bits, fit
        // in the type's: counted in integers, since x87 registers round
        // otherwise than memory does.
        unsigned long long digits = wanted < 0 ? 0ULL - static_cast<unsigned long long>(wanted)
                                               : static_cast<unsigned long long>(wanted);
        while (digits != 0 && digits % 2 == 0) {
            digits /= 2;
        }
        constexpr int room = std::numeric_limits<Type>::digits;
        if constexpr (room < 64) {
            if ((digits >> room) != 0) {
                return "is of a type that cannot hold " + std::to_string(wanted) + " exactly";
            }
        }
    }
    if constexpr (std::is_arithmetic_v<Type>) {
        std::ostringstream written;
        written << static_cast<Type>(wanted);
        if (written.str() != std::to_string(wanted)) {
            return "is of a type that std::cout writes " + std::to_string(wanted) + " as \"" +
                   written.str() + "\"";
        }
    }
    return "";
}

// The value of <name> that the environment gives, as main.cpp's type for it;
// <current>, main.cpp's own, where it gives none.
template <typename Type> auto value(const char *name, const Type &current)
{
    const char *variable = name[0] == 'a' ? "NESTED_IF_A" : "NESTED_IF_B";
    const char *text = std::getenv(variable);
    if constexpr (!std::is_arithmetic_v<Type>) {
        if (text != nullptr) {
            cannot(copy_cannot_run, std::string("it gives a and b numbers, and main.cpp's ") +
                                        name + " is not of a number type");
        }
        return current;
    } else {
        if (text == nullptr) {
            return static_cast<Type>(current);
        }
        const std::optional<long long> wanted = whole_number(text);
        if (!wanted) {
            cannot(copy_misused, std::string(variable) + " is \"" + text + "\", no whole number");
        }
        const std::string why = why_not_held<Type>(*wanted);
        if (!why.empty()) {
            cannot(copy_cannot_hold, std::string("main.cpp's ") + name + " " + why);
        }
        return static_cast<Type>(*wanted);
    }
}

} // namespace nested_if_copy

#endif
