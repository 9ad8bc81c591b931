/*
 * Runs the built game as a separate process over a small generated level and judges it from the
 * outside, by its exit status and its trace. Constructing a HarnessRun does the whole run, so
 * afterwards a test reads only memory: the trace events, parsed from one JSON object per line. The
 * scenario then compares two state events, one taken early and one after the liquids have had time
 * to meet.
 */
#include "ElementsWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace gp {
namespace {

namespace fs = std::filesystem;

// The game binary run headless over a content folder; its trace read back whole.
struct HarnessRun {
    // Stays -1 when the process did not exit by itself, for example when a signal ended it, so a
    // crash cannot pass for exit code 0.
    int status = -1;
    std::vector<nlohmann::json> events;

    HarnessRun(const fs::path& content, const std::string& script) {
        // The script, trace, prefs and error output go beside the content folder, so removing its
        // parent clears them all.
        const fs::path dir = content.parent_path();
        std::ofstream(dir / "script.txt") << script;
        const std::string command =
            "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" + std::string(GIFTPIN_BINARY) +
            "' --headless --content '" + content.string() + "' --scene GamePlay --script '" +
            (dir / "script.txt").string() + "' --trace '" + (dir / "trace.jsonl").string() +
            "' --prefs '" + (dir / "prefs").string() + "' 2> '" + (dir / "stderr.txt").string() +
            "'";
        // Blocks until the game has ended, so the trace is complete when it is read below.
        const int raw = std::system(command.c_str());
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream trace(dir / "trace.jsonl");
        for (std::string line; std::getline(trace, line);)
            if (!line.empty())
                events.push_back(nlohmann::json::parse(line));
    }

    int Tagged(const nlohmann::json& state, const std::string& tag) const {
        int count = 0;
        for (const nlohmann::json& object : state["tagged"])
            count += object.value("tag", "") == tag ? 1 : 0;
        return count;
    }
};

// Water and lava leave the world while the level runs; the game still ends cleanly, and the
// state lines show the lava turned into rock.
TEST(HarnessScenario, LavaCoolsOnWaterAndTheGameEndsCleanly) {
    const fs::path content = test::MakeElementsContent(R"(
      {"name": "Water", "position": [0, -15.7],
       "fill": {"prefab": "WaterBlob", "from": [-3.2, 0], "to": [3.2, 0.6], "step": 0.6}},
      {"name": "Lava", "position": [0, -8],
       "fill": {"prefab": "LavaBlob", "from": [-3.1, 0], "to": [3.1, 5], "step": 0.6}})",
                                                       test::Ground::Pit);
    const HarnessRun run(content, "wait 0.5\nstate\nwait 3\nstate\nquit\n");
    fs::remove_all(content.parent_path());
    ASSERT_EQ(run.status, 0);

    std::vector<nlohmann::json> states;
    for (const nlohmann::json& event : run.events)
        if (event.value("ev", "") == "state")
            states.push_back(event);
    // Fatal, because the checks below index both states.
    ASSERT_EQ(states.size(), 2u);
    const int lava = run.Tagged(states[0], "Lava");
    EXPECT_GT(lava, 10);
    EXPECT_EQ(run.Tagged(states[0], "Rock"), 0);
    EXPECT_EQ(run.Tagged(states[1], "Lava"), 0);
    // Equal counts mean one rock for each lava blob, with none lost on the way.
    EXPECT_EQ(run.Tagged(states[1], "Rock"), lava);
    EXPECT_LT(run.Tagged(states[1], "Water"), run.Tagged(states[0], "Water"));
}

} // namespace
} // namespace gp
