// The level map on Home, in the shipped game: the levels reached on pages of tiles, an old
// level replayed from it, and "Continue" back to the furthest level.

#include "menu/LevelMap.h"

#include "../scenario/ShippedGame.h"
#include "levels/PrefKeys.h"
#include "levels/levelManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "play/GameManager.h"

#include <gtest/gtest.h>

#include <string>

namespace gp {
namespace {

using test::ShippedGame;

// Game time, in seconds, passed to Run. The checks after each wait read the state once and don't
// poll, so a wait must outlast the step it covers.
constexpr double kFadeToTheGame = 1.5;
constexpr double kPinsTakeTaps = 2.6;
constexpr double kWalkToTheKid = 12.0;

// Null when no object of that name is found; the tests read this as "the level is not on the open
// page".
SceneObject* Tile(ShippedGame& game, int level) {
    return game.GetEngine().Find("MapLevel" + std::to_string(level));
}

// "(none)" stands for a missing object or one without a label, so a comparison fails with a
// readable value instead of a crash.
std::string Text(ShippedGame& game, const std::string& name) {
    SceneObject* object = game.GetEngine().Find(name);
    return object && object->GetComponent<TextLabel>() ? object->GetComponent<TextLabel>()->Text()
                                                       : "(none)";
}

std::string LevelLabel() {
    return levelManager::Instance ? levelManager::Instance->Level->Text() : "(no level)";
}

// The levels must be in the prefs before this call, because Home and the map are built from them
// here.
void OpenMap(ShippedGame& game) {
    game.Launch("Home");
    ASSERT_TRUE(game.Press("Map"));
}

TEST(LevelMap, ShowsTheLevelsReachedOnThePageOfTheFurthest) {
    struct Case {
        const char* what;
        int lastLevel;
        int furthest; // 0: a store from before the key
        int firstShown;
        int current; // 0: none marked
        const char* continueLabel;
    };
    // Pages hold 25 levels, so level 30 opens the page that starts at 26. In the second case the
    // furthest level, 30, decides the page, the mark and the label, although level 3 was played
    // last. Level 80 lies past the last tile, so the last page opens with no tile marked.
    const Case cases[] = {
        {"a store from before the key", 30, 0, 26, 30, "Level 30"},
        {"an old level being replayed", 3, 30, 26, 30, "Level 30"},
        {"the first level", 1, 1, 1, 1, "Level 1"},
        {"the beyond stage", 80, 80, 51, 0, "Level 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedGame game;
        game.GetPrefs().SetInt(PrefKeys::LastLevel, c.lastLevel);
        // Leaving the key out, rather than storing 0, is what makes the store look like one from
        // before it.
        if (c.furthest)
            game.GetPrefs().SetInt(PrefKeys::FurthestLevel, c.furthest);
        OpenMap(game);
        EXPECT_EQ(Text(game, "Level"), c.continueLabel);
        const int reached = c.furthest ? c.furthest : c.lastLevel;
        for (int level = 1; level <= 74; ++level) {
            SCOPED_TRACE("tile " + std::to_string(level));
            SceneObject* tile = Tile(game, level);
            // For a page starting at 51 the window would run to 75, but the loop ends at the last
            // tile, 74, so that page shows 24 tiles.
            const bool shown = level >= c.firstShown && level < c.firstShown + 25;
            ASSERT_EQ(tile != nullptr, shown);
            if (!tile)
                continue;
            // With 30 reached, tiles 26 to 30 take taps and 31 to 50 carry a lock; with 80
            // reached, no tile on the page is locked.
            EXPECT_EQ(tile->GetComponent<Button>()->Clickable(), level <= reached);
            EXPECT_EQ(tile->FindChild("Lock")->ActiveSelf(), level > reached);
            EXPECT_EQ(tile->GetComponent<Image>()->sprite == "map_tile_current",
                      level == c.current);
            EXPECT_EQ(tile->FindChild("Number")->GetComponent<TextLabel>()->Text(),
                      std::to_string(level));
        }
    }
}

TEST(LevelMap, PagesRunFromTheFirstToTheLast) {
    ShippedGame game;
    game.GetPrefs().SetInt(PrefKeys::LastLevel, 30);
    OpenMap(game);
    // Level 30 is on the second page, and 74 levels at 25 a page make three.
    EXPECT_EQ(Text(game, "Page"), "2 / 3");
    ASSERT_TRUE(game.Press("MapPrevious"));
    EXPECT_EQ(Text(game, "Page"), "1 / 3");
    EXPECT_NE(Tile(game, 1), nullptr);
    EXPECT_EQ(game.GetEngine().Find("MapPrevious"), nullptr) << "no page before the first";
    ASSERT_TRUE(game.Press("MapNext"));
    ASSERT_TRUE(game.Press("MapNext"));
    EXPECT_EQ(Text(game, "Page"), "3 / 3");
    EXPECT_NE(Tile(game, 74), nullptr);
    EXPECT_EQ(game.GetEngine().Find("MapNext"), nullptr) << "no page after the last";
    // The tile for 60 is on this page but above the reached 30, so the press is refused and the
    // stored level below stays as it was.
    EXPECT_FALSE(game.Press("MapLevel60")) << "a level not reached is locked";
    EXPECT_EQ(game.GetPrefs().GetInt(PrefKeys::LastLevel), 30);
}

// A player five levels in (a store from before the key) replays level 2 from the map, wins it
// and goes on to level 3; back on Home, "Continue" brings him to level 5 again.
TEST(LevelMap, AnOldLevelReplaysAndContinueReturnsToTheFurthest) {
    ShippedGame game;
    game.GetPrefs().SetInt(PrefKeys::LastLevel, 5);
    OpenMap(game);
    ASSERT_TRUE(game.Press("MapLevel2"));
    game.Press("MapLevel3"); // a second tap while the game fades in changes nothing
    game.Run(kFadeToTheGame);
    ASSERT_EQ(LevelLabel(), "Level 2");
    // Only LastLevel was stored, as 5. The pick overwrites it with the replayed level, so the 5
    // has to be saved under its own key first or the player's progress would be lost.
    EXPECT_EQ(game.GetPrefs().GetInt(PrefKeys::FurthestLevel), 5) << "written before the pick";

    game.Run(kPinsTakeTaps);
    game.TapPin("ActionPin");
    game.Run(kWalkToTheKid);
    ASSERT_TRUE(GameManager::Instance->GamePass->ActiveSelf()) << "level 2 not won";
    ASSERT_TRUE(game.Press("Next"));
    game.GetEngine().Tick();
    EXPECT_EQ(LevelLabel(), "Level 3");
    // Winning level 2 moves LastLevel on to 3, while the furthest level stays at 5 because 3 is
    // below it.
    EXPECT_EQ(game.GetPrefs().GetInt(PrefKeys::LastLevel), 3);
    EXPECT_EQ(game.GetPrefs().GetInt(PrefKeys::FurthestLevel), 5);

    ASSERT_TRUE(game.Press("Pause"));
    ASSERT_TRUE(game.Press("Home"));
    game.Run(0.5);
    ASSERT_TRUE(game.Press("Map"));
    // LastLevel is 3 at this point, so arriving at level 5 shows that the button goes by the
    // furthest level.
    ASSERT_TRUE(game.Press("Continue"));
    game.Run(kFadeToTheGame);
    EXPECT_EQ(LevelLabel(), "Level 5");
    EXPECT_EQ(game.GetPrefs().GetInt(PrefKeys::FurthestLevel), 5);
}

} // namespace
} // namespace gp
