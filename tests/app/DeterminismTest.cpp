#include "../scenario/HeadlessRun.h"

#include <gtest/gtest.h>

#include <set>

namespace gp {
namespace {

// From the splash through the menu into level 1, won, then the next level: every subsystem
// speaks in the trace, and two runs with the same script and seed must say the same.
const char* const kScript = "wait 2\n"
                            "press Play\n"
                            "wait 4\n"
                            "tap 0 -5.55\n"
                            "wait 10\n"
                            "state\n"
                            "press Next\n"
                            "wait 3\n"
                            "state\n"
                            "quit\n";

TEST(Determinism, TheSameScriptGivesTheSameTrace) {
    const test::HeadlessRun first("Splash", kScript);
    const test::HeadlessRun second("Splash", kScript);
    ASSERT_EQ(first.Status(), 0) << first.Errors();
    ASSERT_EQ(second.Status(), 0) << second.Errors();
    ASSERT_EQ(first.AllEvents().size(), second.AllEvents().size());
    for (size_t i = 0; i < first.AllEvents().size(); ++i)
        ASSERT_EQ(first.AllEvents()[i], second.AllEvents()[i]) << "event " << i;

    std::set<std::string> kinds;
    for (const auto& event : first.AllEvents())
        kinds.insert(event["ev"].get<std::string>());
    for (const char* kind :
         {"scene", "sound", "pref", "timescale", "label", "ad", "invoke", "active", "state"})
        EXPECT_TRUE(kinds.count(kind)) << "no \"" << kind << "\" event in the trace";
}

} // namespace
} // namespace gp
