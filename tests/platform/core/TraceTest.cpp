/*
 * Checks the trace both as a file with one JSON object on each line and as events read back
 * through the fixture. The file tests open a trace in a new temporary folder, emit events, close
 * it and parse the lines again. The other tests act on the engine or the log and then ask the
 * fixture for the events of one name, comparing their count, order and fields.
 */
#include "CoreTestKit.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gp {
namespace {

namespace fs = std::filesystem;
using TraceTest = coretest::CoreTest;

TEST_F(TraceTest, EveryLineOfTheFileCarriesGameTimeRealTimeFrameAndEvent) {
    std::string pattern = (fs::temp_directory_path() / "giftpin-trace-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern needs a writable buffer and holds the real
    // folder name from here on.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "run.jsonl";
    std::string error;
    ASSERT_TRUE(Trace::Open(file, error)) << error;

    engine.RunFrames(30);
    // The first thirty frames bring both clocks to 0.5 s, so a frame lasts 1/60 s. At half speed
    // the next thirty add 0.25 s of game time and 0.5 s of real time, which gives 0.75 and 1.0 at
    // the warning.
    engine.SetTimeScale(0.5f);
    engine.RunFrames(30);
    Log::Warning("cold hands");
    Trace::Close();

    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    fs::remove_all(pattern);

    // Frames alone write nothing: the two lines come from the change of time scale and from the
    // warning.
    ASSERT_EQ(lines.size(), 2u);
    for (const nlohmann::json& line : lines)
        for (const char* key : {"t", "rt", "frame", "ev"})
            EXPECT_TRUE(line.contains(key)) << key << " in " << line.dump();
    EXPECT_EQ(lines[0]["ev"], "timescale");
    EXPECT_DOUBLE_EQ(lines[0]["value"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(lines[0]["rt"].get<double>(), 0.5);
    EXPECT_EQ(lines[0]["frame"], 30);
    EXPECT_EQ(lines[1]["ev"], "log");
    EXPECT_DOUBLE_EQ(lines[1]["t"].get<double>(), 0.75) << "game time at half speed";
    EXPECT_DOUBLE_EQ(lines[1]["rt"].get<double>(), 1.0);
    EXPECT_EQ(lines[1]["frame"], 60);
}

TEST_F(TraceTest, TextThatIsNotUtf8IsWrittenWithItsBadBytesEscaped) {
    // The second string is what the parsed line must hold: a byte that belongs to no valid UTF-8
    // sequence turns into a backslash, an x and two upper-case hex digits.
    struct Case {
        std::string text;
        std::string written;
    };
    // Valid characters of two, three and four bytes pass unchanged. A malformed sequence is
    // escaped byte by byte, so the three bytes of the surrogate give three escapes and not one.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"ключ \xe2\x82\xac \xf0\x9f\x8e\x81", "ключ \xe2\x82\xac \xf0\x9f\x8e\x81"},
        {"stray \xff byte", "stray \\xFF byte"},
        {"lone continuation \x80", "lone continuation \\x80"},
        {"cut short \xe2\x82", "cut short \\xE2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
        {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xF4\\x90\\x80\\x80"},
    };
    std::string pattern = (fs::temp_directory_path() / "giftpin-trace-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "run.jsonl";
    std::string error;
    ASSERT_TRUE(Trace::Open(file, error)) << error;
    // By default nlohmann::json throws when it dumps a string that is not UTF-8, in a key as in a
    // value, so each text is sent as both.
    for (const Case& c : cases)
        Trace::Emit("label", {{"text", c.text}, {c.text, 1}});
    Trace::Close();

    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    fs::remove_all(pattern);
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[i]["text"], cases[i].written);
        EXPECT_TRUE(lines[i].contains(cases[i].written)) << "keys are escaped too";
    }
}

TEST_F(TraceTest, AFileThatCannotBeWrittenIsRefusedWithAMessage) {
    std::string error;
    EXPECT_FALSE(Trace::Open("/nonexistent-folder/run.jsonl", error));
    EXPECT_NE(error.find("/nonexistent-folder/run.jsonl"), std::string::npos) << error;
    EXPECT_FALSE(Trace::IsOpen());
}

TEST_F(TraceTest, SetActiveIsTracedWhenTheFlagChanges) {
    // The panel gets a parent so that the event is seen to carry the whole path and not just the
    // name.
    SceneObject& panel = engine.CreateObject("Panel", &engine.CreateObject("Canvas"));
    panel.SetActive(false);
    panel.SetActive(false);
    panel.SetActive(true);

    const auto events = trace.Of("active");
    ASSERT_EQ(events.size(), 2u) << "setting the same flag again is no change";
    EXPECT_EQ(events[0]["object"], "Canvas/Panel");
    EXPECT_EQ(events[0]["value"], false);
    EXPECT_EQ(events[1]["value"], true);
}

TEST_F(TraceTest, ASceneLoadIsTracedWhenItHappens) {
    // The factory builds nothing, because only the moment of the load matters here.
    engine.SetSceneFactory([](Engine&, const std::string&) {});
    engine.RunFrames(2);
    engine.LoadScene("GamePlay");
    // The call only asks for the load. It is carried out in the tick below, which follows two
    // frames, hence frame 3 in the event.
    EXPECT_TRUE(trace.Of("scene").empty());
    engine.Tick();

    const auto events = trace.Of("scene");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "GamePlay");
    EXPECT_EQ(events[0]["frame"], 3);
}

TEST_F(TraceTest, LogMessagesBecomeLogEventsWithTheirLevel) {
    Log::Info("the sleigh is ready");
    Log::Warning("low on snow");
    Log::Error("reindeer missing");

    const auto events = trace.Of("log");
    ASSERT_EQ(events.size(), 3u);
    const char* levels[] = {"info", "warning", "error"};
    const char* messages[] = {"the sleigh is ready", "low on snow", "reindeer missing"};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["level"], levels[i]);
        EXPECT_EQ(events[i]["msg"], messages[i]);
    }
}

} // namespace
} // namespace gp
