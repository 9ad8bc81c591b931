/*
 * Hands argument lists straight to ParseCommandLine, without starting the game. A good list gives
 * back a set of options that is read field by field; a bad one gives back nothing and leaves its
 * reason in the caller's error string. The rejected lists run through one parameterised test that
 * compares the whole text, so rewording a message means changing it here as well.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace gp {
namespace {

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    const auto options =
        ParseCommandLine({"--headless", "--scene", "GamePlay", "--script", "a.txt", "--trace",
                          "t.jsonl", "--seed", "42", "--prefs", "p", "--content", "c", "--verbose"},
                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_TRUE(options->verbose);
    EXPECT_EQ(options->scene, "GamePlay");
    EXPECT_EQ(options->script, "a.txt");
    EXPECT_EQ(options->trace, "t.jsonl");
    EXPECT_EQ(options->seed, 42u);
    EXPECT_EQ(options->prefsDir, "p");
    EXPECT_EQ(options->contentDir, "c");
}

TEST(CommandLine, ScreenshotWithDelay) {
    std::string error;
    const auto options = ParseCommandLine({"--screenshot", "s.png", "--after", "1.5"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->screenshot, "s.png");
    EXPECT_DOUBLE_EQ(options->screenshotAfter, 1.5);
}

struct BadArgs {
    std::vector<std::string> args;
    const char* message;
};

class CommandLineErrors : public testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineErrors, GiveOneMessage) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(GetParam().args, error));
    EXPECT_EQ(error, GetParam().message);
}

// An option's value may be missing at the end of the list or where another option stands:
// "--script --headless" must not take "--headless" for a file name. "1e300", "inf" and "nan" can
// all be read as floating-point numbers, so it takes a range check to turn them away.
// 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Args, CommandLineErrors,
    testing::Values(
        BadArgs{{"--fast"}, "unknown option \"--fast\""},
        BadArgs{{"--scene"}, "--scene needs a scene name"},
        BadArgs{{"--script", "--headless"}, "--script needs a file"},
        BadArgs{{"--seed", "-1"}, "--seed needs a whole number of 0 or more, found \"-1\""},
        BadArgs{{"--seed", "12x"}, "--seed needs a whole number of 0 or more, found \"12x\""},
        BadArgs{{"--after", "2"}, "--after goes with --screenshot"},
        BadArgs{{"--screenshot", "a.png", "--after", "later"},
                "--after needs a number of seconds from 0 to 166666, found \"later\""},
        BadArgs{{"--screenshot", "a.png", "--after", "1e300"},
                "--after needs a number of seconds from 0 to 166666, found \"1e300\""},
        BadArgs{{"--screenshot", "a.png", "--after", "inf"},
                "--after needs a number of seconds from 0 to 166666, found \"inf\""},
        BadArgs{{"--screenshot", "a.png", "--after", "nan"},
                "--after needs a number of seconds from 0 to 166666, found \"nan\""},
        BadArgs{{"--seed", "18446744073709551616"},
                "--seed needs a whole number of 0 or more, found \"18446744073709551616\""}));

} // namespace
} // namespace gp
