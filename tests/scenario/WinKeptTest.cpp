// The shipped game keeps a win at once: win, quit on the pass panel, launch again over the same
// store, and the next level starts.

#include "ShippedGame.h"

#include "levels/levelManager.h"
#include "platform/ui/TextLabel.h"
#include "play/GameManager.h"

#include <gtest/gtest.h>

#include <string>

namespace gp {
namespace {

using test::ShippedGame;

constexpr double kPinsTakeTaps = 2.6;
constexpr double kWalkToTheKid = 12.0;

std::string PlacedLevel(Engine& engine) {
    SceneObject* flow = engine.Find("LevelManager");
    return flow && flow->ChildCount() > 0 ? flow->Child(0).Name() : "";
}

TEST(WinKept, QuittingOnThePassPanelResumesAtTheNextLevel) {
    struct Case {
        const char* what;
        int lastLevel;
        int lastLevelR; // 0: not stored
        const char* nextLabel;
    };
    // Template 1 is won by its one action pin.
    const Case cases[] = {
        {"numbered stage", 1, 0, "Level 2"},
        {"beyond stage", 80, 1, "Level 81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedGame game;
        game.GetPrefs().SetInt("LastLevel", c.lastLevel);
        if (c.lastLevelR)
            game.GetPrefs().SetInt("LastLevel_R", c.lastLevelR);
        game.Launch();
        game.Run(kPinsTakeTaps);
        game.TapPin("ActionPin");
        game.Run(kWalkToTheKid);
        ASSERT_TRUE(GameManager::Instance->GamePass->ActiveSelf()) << "level not won";
        // The template the next level would place: the one the level just drew for it.
        const int nextTemplate = c.lastLevelR ? game.GetPrefs().GetInt("LastLevel_R") : 2;

        game.Relaunch();

        EXPECT_EQ(levelManager::Instance->Level->Text(), c.nextLabel);
        EXPECT_EQ(PlacedLevel(game.GetEngine()), "level" + std::to_string(nextTemplate));
    }
}

} // namespace
} // namespace gp
