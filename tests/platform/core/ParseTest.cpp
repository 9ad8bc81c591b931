/*
 * Pins down which texts ParseInt32 and ParseNumber accept, through tables of inputs and expected
 * results, with nullopt standing for a refusal. The two differ in their rules: ParseInt32 takes a
 * leading plus and spaces around the number, while ParseNumber refuses both but reads fractions
 * and exponents.
 */
#include "platform/core/Parse.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

namespace gp {
namespace {

struct ParseCase {
    std::string_view text;
    std::optional<int32_t> expected;
};

TEST(ParseTest, ParseInt32AcceptsSignedDecimalsWithinRange) {
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int
    // before the minus is applied.
    const ParseCase cases[] = {
        {"12", 12},
        {"-3", -3},
        {"500", 500},
        {"+7", 7},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"+2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        // A typed field may carry spaces around the number, and only spaces.
        {" 42 ", 42},
        {"   -12", -12},
        {"9   ", 9},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + std::string(c.text) + "\"");
        EXPECT_EQ(ParseInt32(c.text), c.expected);
    }
}

TEST(ParseTest, ParseInt32RejectsEverythingElse) {
    // The long numbers sit one past either limit or far beyond it; they must be refused, not
    // wrapped or clamped. Tabs and newlines are refused although spaces are allowed.
    const std::string_view cases[] = {
        "",
        " ",
        "abc",
        "12a",
        "a12",
        "1 2",
        "12.0",
        "1e3",
        "0x10",
        "-",
        "+",
        "+-5",
        "-+5",
        "--5",
        "- 5",
        "+ 5",
        "\t7",
        "7\n",
        "\t",
        "2147483648",
        "-2147483649",
        "99999999999",
        "-99999999999",
        "+2147483648",
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(std::string("text \"") + std::string(text) + "\"");
        EXPECT_EQ(ParseInt32(text), std::nullopt);
    }
}

TEST(ParseTest, ParseInt32ReadsOnlyTheViewNotTheBufferBehindIt) {
    const std::string_view buffer = "1234";
    EXPECT_EQ(ParseInt32(buffer.substr(0, 2)), 12);
    // An empty view that still points at digits: reading through its pointer would find "234".
    EXPECT_EQ(ParseInt32(buffer.substr(1, 0)), std::nullopt);
}

TEST(ParseTest, ParseNumberReadsPlainDecimals) {
    const std::pair<std::string_view, double> cases[] = {
        {"2", 2.0},      {"0.5", 0.5},     {"-0.25", -0.25}, {".5", 0.5},  {"3.", 3.0},
        {"1e3", 1000.0}, {"2.5E-1", 0.25}, {"1e+2", 100.0},  {"-0", -0.0}, {"007", 7.0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(std::string("text \"") + std::string(text) + "\"");
        // -0.0 compares equal to 0.0, so the sign of a zero result is not checked here.
        EXPECT_EQ(ParseNumber(text), expected);
    }
}

TEST(ParseTest, ParseNumberRejectsWhatIsNotAFiniteDecimal) {
    // "1e999" is well formed but too large for a double, and counts as a refusal, not as infinity.
    const std::string_view cases[] = {
        "",   " ",  "+1",  " 1",   "1 ",  "1s",       "abc",  "1.2.3", "--1",    "-",   ".",
        "e3", "1e", "inf", "-inf", "nan", "infinity", "0x10", "1e999", "-1e999", "1,5",
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(std::string("text \"") + std::string(text) + "\"");
        EXPECT_EQ(ParseNumber(text), std::nullopt);
    }
}

TEST(ParseTest, ParseNumberReadsOnlyTheViewNotTheBufferBehindIt) {
    const std::string_view buffer = "1.5e2";
    // The view holds "1.5"; reading on into "e2" would give 150.
    EXPECT_EQ(ParseNumber(buffer.substr(0, 3)), 1.5);
}

} // namespace
} // namespace gp
