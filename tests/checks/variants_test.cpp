// How the tests' copy of main.cpp takes its values (tests/copy_values.h): of
// each type that main.cpp may declare a and b with, it asks only the values
// that the type holds and that std::cout writes as those digits, and it
// reads only whole numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "copy_values.h"
#include "harness/process.h"
#include "program.h"
#include "variants.h"

namespace nested_if_test {
namespace {

// Checks the two judgements by which the tests' copy of main.cpp accepts a value: whether a type
// can hold it and std::cout writes it as the same digits, and whether a text is a whole number at
// all. The first two tests call those functions directly over tables of cases and go on after a
// mismatch, so one run shows every wrong answer. The last one runs the copy itself with an empty
// value and looks at its exit status and its stderr.
struct HeldCase {
    // Used only in the failure message. The type that is really judged is the one in judge, so the
    // two must be changed together.
    const char *type;
    long long value;
    std::string why_not; // empty: held
    // A plain function pointer lets one table hold cases for many types, each with its own
    // instance of judged.
    std::string (*judge)(long long);
};

// Gives each instance the exact signature that HeldCase::judge needs.
template <typename Type> std::string judged(long long value)
{
    return nested_if_copy::why_not_held<Type>(value);
}

// The start of the reason. The value follows, and for floating types " exactly" after it, where
// the nearest value of the type is another number.
const std::string no_hold = "is of a type that cannot hold ";

TEST(CopyValues, AreAskedOnlyWhatTheirTypeHolds)
{
    // The limits are those of a 16-bit short and a 32-bit int. A float has 24 significant bits, so
    // 16777217 (2^24 + 1) is not held; 16777218 is, but std::cout's default six digits write it as
    // 1.67772e+07. The same happens to a double just above 2^53. A char holds 100 but is written
    // as the letter "d", while 300 is already refused as too large for an unsigned char.
    const std::vector<HeldCase> cases = {
        {"int", 100, "", judged<int>},
        {"int", -2147483647 - 1, "", judged<int>},
        {"int", 2147483648LL, no_hold + "2147483648", judged<int>},
        {"const int", -100, "", judged<const int>},
        {"unsigned", 100, "", judged<unsigned>},
        {"unsigned", -100, no_hold + "-100", judged<unsigned>},
        {"unsigned", 4294967295LL, "", judged<unsigned>},
        {"unsigned long long", 2147483647, "", judged<unsigned long long>},
        {"unsigned long long", -100, no_hold + "-100", judged<unsigned long long>},
        {"unsigned long long", -1, no_hold + "-1", judged<unsigned long long>},
        {"long long", -2147483647 - 1, "", judged<long long>},
        {"short", 201, "", judged<short>},
        {"short", -200, "", judged<short>},
        {"short", 2147483647, no_hold + "2147483647", judged<short>},
        {"short", 32768, no_hold + "32768", judged<short>},
        {"unsigned short", 65535, "", judged<unsigned short>},
        {"unsigned short", 65536, no_hold + "65536", judged<unsigned short>},
        {"bool", 100, no_hold + "100", judged<bool>},
        {"bool", 1, "", judged<bool>},
        {"char", 100, "is of a type that std::cout writes 100 as \"d\"", judged<char>},
        {"signed char", 99, "is of a type that std::cout writes 99 as \"c\"", judged<signed char>},
        {"unsigned char", 300, no_hold + "300", judged<unsigned char>},
        {"double", 100, "", judged<double>},
        {"double", -200, "", judged<double>},
        {"double", 2147483647, "is of a type that std::cout writes 2147483647 as \"2.14748e+09\"",
         judged<double>},
        {"double", 9007199254740993LL, no_hold + "9007199254740993 exactly", judged<double>},
        {"double", -9007199254740994LL,
         "is of a type that std::cout writes -9007199254740994 as \"-9.0072e+15\"", judged<double>},
        {"float", 16777217, no_hold + "16777217 exactly", judged<float>},
        {"float", 16777218, "is of a type that std::cout writes 16777218 as \"1.67772e+07\"",
         judged<float>},
        {"float", 199, "", judged<float>},
        {"double", 9223372036854775807LL, no_hold + "9223372036854775807 exactly", judged<double>},
        {"std::string", 100, "is not of a number type", judged<std::string>},
    };
    for (const HeldCase &c : cases) {
        const std::string why_not = c.judge(c.value);
        if (why_not != c.why_not) {
            ADD_FAILURE() << "The copy judges " << c.value << " for a " << c.type << " as \""
                          << why_not << "\" where \"" << c.why_not << "\" is right.";
        }
    }
}

TEST(CopyValues, AreWholeNumbersOnly)
{
    // The first and last numbers of long long mark the edges: -9223372036854775808 is read, and
    // 9223372036854775808, one more than the maximum, is not. strtoll by itself would skip the
    // blank in " 1" and stop quietly at the "x" in "1x", so both are listed as no number.
    const std::vector<std::pair<const char *, std::optional<long long>>> cases = {
        {"100", 100},
        {"-100", -100},
        {"-9223372036854775808", INT64_MIN},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"x", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto &[text, number] : cases) {
        // An empty optional is equal only to another empty one, so reading "" as 0 counts as a
        // mismatch.
        if (nested_if_copy::whole_number(text) != number) {
            // Streamed piece by piece: GCC 12 in C++20 warns of an overlapping
            // copy in "..." + std::string (-Wrestrict).
            ADD_FAILURE() << "The copy reads " << (text != nullptr ? "\"" : "no text")
                          << (text != nullptr ? text : "") << (text != nullptr ? "\"" : "")
                          << " as " << testing::PrintToString(nested_if_copy::whole_number(text))
                          << " where " << testing::PrintToString(number) << " is right.";
        }
    }
}

// The copy itself, given an empty value, says so rather than take 0.
TEST(CopyValues, AnEmptyValueIsNoValue)
{
    if (never_ends()) {
        GTEST_SKIP() << never_ends_skip;
    }
    // NESTED_IF_B gets a proper number, so that a refusal can only be about NESTED_IF_A.
    const Result r = run_copy_in({"NESTED_IF_A=", "NESTED_IF_B=0"});
    // Asked before the check below, which would otherwise report a copy that cannot run as one
    // that took the empty value. The Variant serves only to word the reason.
    if (r.exit_status == nested_if_copy::copy_cannot_run) {
        GTEST_SKIP() << why_unmade(r, Variant{"empty", 0, 0});
    }
    // Both are needed: the status tells that the copy refused its values, and the message that it
    // did so for the empty NESTED_IF_A.
    if (r.exit_status != nested_if_copy::copy_misused ||
        r.err.find("NESTED_IF_A is \"\", no whole number") == std::string::npos) {
        ADD_FAILURE() << "Given an empty NESTED_IF_A, the tests' copy of main.cpp " << r.ending
                      << " and wrote " << testing::PrintToString(r.err)
                      << " on stderr, where it should refuse it.";
    }
}

} // namespace
} // namespace nested_if_test
