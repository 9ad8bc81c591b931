/*
 * Feeds script text to ParseScript and checks both what it returns and how it fails. A good script
 * comes back as a list of commands, each with its line number, and a separate list of the prefs
 * that stand before any other command. A bad line throws a runtime_error whose text starts with
 * the file name and line, and the parameterised suite compares that text whole.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace gp {
namespace {

TEST(Script, ReadsEveryCommandWithItsLine) {
    const Script script = ParseScript("pref LastLevel 5\n"
                                      "# a comment\n"
                                      "wait 2.5\n"
                                      "frames 3   # trailing comment\n"
                                      "tap 1.5 -2\n"
                                      "tapscreen 270 480\n"
                                      "press Next\n"
                                      "type TestLevel  12 34 \n"
                                      "state\n"
                                      "back\n"
                                      "pref Demo -5\n"
                                      "quit\n",
                                      "s.txt");
    ASSERT_EQ(script.leadingPrefs.size(), 1u);
    EXPECT_EQ(script.leadingPrefs[0].name, "LastLevel");
    EXPECT_EQ(script.leadingPrefs[0].value, 5);
    using K = ScriptCommand::Kind;
    ASSERT_EQ(script.commands.size(), 10u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 2.5);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].frames, 3);
    EXPECT_EQ(c[2].kind, K::Tap);
    EXPECT_EQ(c[2].point, (Vec2{1.5f, -2.0f}));
    EXPECT_EQ(c[3].kind, K::TapScreen);
    EXPECT_EQ(c[4].name, "Next");
    EXPECT_EQ(c[5].kind, K::Type);
    EXPECT_EQ(c[5].name, "TestLevel");
    // The blanks around the text are cut, two before and one after, while the one between "12" and
    // "34" stays.
    EXPECT_EQ(c[5].text, "12 34");
    EXPECT_EQ(c[6].kind, K::State);
    EXPECT_EQ(c[7].kind, K::Back);
    // A pref after other commands runs in its place, not before the first scene.
    EXPECT_EQ(c[8].kind, K::Pref);
    EXPECT_EQ(c[8].value, -5);
    EXPECT_EQ(c[9].kind, K::Quit);
}

TEST(Script, LinesOfAnyWhiteSpaceAreBlank) {
    // Found by the script fuzzer: a line of vertical tabs passed the blank test but had no word.
    const Script script = ParseScript("\r\v\v\v\n\f\t \nwait 1\n\v", "s.txt");
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].line, 3);
}

// A type command with no text is valid and means an empty text, whereas press without a name is an
// error.
TEST(Script, TypeMayClearAField) {
    const Script script = ParseScript("type TestLevel\n", "s.txt");
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].text, "");
}

struct BadLine {
    const char* text;
    const char* message;
};

class ScriptErrors : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, StopWithTheFileAndLine) {
    try {
        ParseScript(std::string("wait 1\n") + GetParam().text + "\n", "level.script");
        FAIL() << "no error for " << GetParam().text;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string("level.script:2: ") + GetParam().message);
    }
}

// A frame count that is not whole gets a message without the range, and a whole one outside it
// gets the range too. 4294967306 is 2^32 + 10 and would look like 10 in 32 bits. 1e39 fits a
// double but is beyond the largest float, about 3.4e38. 99999999999 is above 2147483647, the
// largest signed 32-bit value.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    testing::Values(
        BadLine{"jump 3", "unknown command \"jump\""}, BadLine{"wait", "expected \"wait SECONDS\""},
        BadLine{"wait soon", "expected seconds from 0 to 166666.6667, found \"soon\""},
        BadLine{"wait -1", "expected seconds from 0 to 166666.6667, found \"-1\""},
        BadLine{"wait inf", "expected seconds from 0 to 166666.6667, found \"inf\""},
        BadLine{"wait nan", "expected seconds from 0 to 166666.6667, found \"nan\""},
        BadLine{"wait 1e300", "expected seconds from 0 to 166666.6667, found \"1e300\""},
        BadLine{"frames 2.5", "expected a whole number of frames, found \"2.5\""},
        BadLine{"frames 4294967306",
                "expected a whole number of frames from 0 to 10000000, found \"4294967306\""},
        BadLine{"frames -1", "expected a whole number of frames from 0 to 10000000, found \"-1\""},
        BadLine{"tap 1", "expected \"tap X Y\""},
        BadLine{"tap 1 y", "expected a world coordinate from -10000 to 10000, found \"y\""},
        BadLine{"tap 1e39 0", "expected a world coordinate from -10000 to 10000, found \"1e39\""},
        BadLine{"tapscreen 0 -1e6",
                "expected a pixel coordinate from -100000 to 100000, found \"-1e6\""},
        BadLine{"press", "expected \"press NAME\""},
        BadLine{"pref LastLevel 99999999999",
                "expected a 32-bit whole number, found \"99999999999\""},
        BadLine{"back now", "expected \"back\""}, BadLine{"state now", "expected \"state\""}));

} // namespace
} // namespace gp
