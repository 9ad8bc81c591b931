/*
 * Drives the Home menu through MenuWorld: a test presses buttons by name, runs game time forward
 * and compares the sounds, pref writes and log lines the world has recorded. Clearing that record
 * just before the step under test keeps start-up and panel sounds out of the comparison. The share
 * route and the browser opener are global, so a test that installs its own has to take it out
 * again. The MenuLinks tests at the end check the addresses without a scene.
 */
#include "menu/MainMenuManager.h"

#include "MenuFixture.h"
#include "levels/PrefKeys.h"
#include "menu/MenuLinks.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Prefs.h"
#include "platform/services/Browser.h"
#include "platform/services/ShareRoute.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::MenuWorld;

// Loaded on the first call and kept for the whole run. Expected addresses come from the shipped
// content, so the tests still hold when an address there changes.
const MenuLinks& Links() {
    static const MenuLinks links = MenuLinks::Load(GIFTPIN_CONTENT_DIR);
    return links;
}

TEST(MainMenuManager, OnCreationWithoutAdControllerStartsSantaAfterTwoAndAHalfSeconds) {
    MenuWorld menu;
    auto& santa = menu.Get<AnimationPlayer>("Santa");
    // 2.4 seconds stops just short of the start at 2.5, and 0.2 more makes 2.6, just past it.
    menu.World().Run(2.4);
    EXPECT_FALSE(santa.IsPlaying("SantaMenu 1"));
    menu.World().Run(0.2);
    EXPECT_TRUE(santa.IsPlaying("SantaMenu 1"));
    EXPECT_EQ(MainMenuManager::instance.Get(), &menu.Get<MainMenuManager>("MainMenuManager"));
    // The missing ad controller's failure is dropped without a word.
    EXPECT_TRUE(menu.World().Logs("error").empty());
}

TEST(MainMenuManager, SettingsPanelOpensAndClosesWithAClick) {
    MenuWorld menu;
    auto& panel = menu.Get<Canvas>("SettingsPanel");
    // Has to come before the panel is opened. The refused tap also makes no sound, which the list
    // at the end confirms.
    EXPECT_FALSE(menu.Press("Sound")) << "a hidden panel takes no tap";
    ASSERT_TRUE(menu.Press("Settings"));
    EXPECT_TRUE(panel.Enabled());
    ASSERT_TRUE(menu.Press("CloseSettings"));
    EXPECT_FALSE(panel.Enabled());
    // Nothing was cleared, so the list starts with the menu music from start-up, followed by one
    // click for opening and one for closing.
    EXPECT_EQ(menu.World().Sounds("play"),
              (std::vector<std::string>{"MainMenu", "SmallButton", "SmallButton"}));
}

// Pressing a toggle twice brings both the image and the stored choice back.
TEST(MainMenuManager, TogglesFlipTheirImageAndStoredChoiceAndBack) {
    struct Case {
        const char* control;
        const char* key;
    };
    for (const Case c :
         {Case{"Sound", PrefKeys::SoundSetting}, Case{"Music", PrefKeys::MusicSetting}}) {
        SCOPED_TRACE(c.control);
        MenuWorld menu;
        Prefs& prefs = menu.World().GetPrefs();
        auto& image = menu.Get<Image>(std::string("SettingsPanel/") + c.control + "/On");
        // The toggles sit on the settings panel and take no tap until it is open.
        ASSERT_TRUE(menu.Press("Settings"));
        ASSERT_TRUE(image.IsActiveAndEnabled());
        ASSERT_TRUE(menu.Press(c.control));
        EXPECT_FALSE(image.IsActiveAndEnabled());
        // The default of -1 tells a stored 0 from a key that was never written; with 0 as the
        // default, a missing write would pass.
        EXPECT_EQ(prefs.GetInt(c.key, -1), 0);
        ASSERT_TRUE(menu.Press(c.control));
        EXPECT_TRUE(image.IsActiveAndEnabled());
        EXPECT_EQ(prefs.GetInt(c.key, -1), 1);
    }
}

TEST(MainMenuManager, PlayFadesAtOnceAndSwitchesMusicAndLoadsTheGameOneSecondLater) {
    MenuWorld menu;
    // Drops the menu music's start, so that the empty list checked below means nothing has played
    // since the press.
    menu.World().Clear();
    ASSERT_TRUE(menu.Press("Play"));
    EXPECT_TRUE(menu.Get<AnimationPlayer>("FadeCanvas/Fader").IsPlaying("MenuFadeOut"));
    menu.World().Run(0.1);
    EXPECT_TRUE(menu.Object("FadeCanvas/Fader/Image").ActiveSelf());
    // 0.1 + 0.8 = 0.9 seconds after the press nothing has switched yet; the 0.2 that follow reach
    // 1.1, past the one-second mark.
    menu.World().Run(0.8);
    EXPECT_TRUE(menu.World().Sounds("play").empty());
    EXPECT_EQ(menu.GetEngine().ActiveSceneName(), "Home");
    menu.World().Run(0.2);
    EXPECT_EQ(menu.World().Sounds("pause"), std::vector<std::string>{"MainMenu"});
    const std::vector<std::string> played = menu.World().Sounds("play");
    // Guards the begin() + 2 below, which would run past the end of a shorter list. Only the first
    // two sounds are compared, so the loaded game may add its own after them.
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 2),
              (std::vector<std::string>{"Game", "MainButton"}));
    EXPECT_EQ(menu.GetEngine().ActiveSceneName(), "GamePlay");
}

TEST(MainMenuManager, TestLoaderStoresOnlyWholeNumbersThatFitIn32Bits) {
    struct Case {
        const char* text;
        std::optional<int> stored;
    };
    // 2147483647 is the largest 32-bit int and 2147483648 is one too many. 4294967296 is 2 to the
    // 32nd, which would turn into 0 if it were cut to 32 bits, and "12abc" would pass as 12 if
    // parsing stopped at the first letter. A number need not name a real level: -3 and 500 are
    // stored as they are.
    const Case cases[] = {{"12", 12},    {"-3", -3},         {"500", 500},
                          {"abc", {}},   {"", {}},           {"4294967296", {}},
                          {"12abc", {}}, {"2147483648", {}}, {"2147483647", 2147483647}};
    MenuWorld menu;
    ASSERT_TRUE(menu.Press("Settings"));
    // All cases share one menu and its prefs, so only the first accepted text writes the furthest
    // level. "12" gives FurthestLevel=1 and then LastLevel=12; "-3" after it gives LastLevel=-3
    // alone.
    bool picked = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case is judged on its own writes and errors, so those of the case before it have to
        // go.
        menu.World().Clear();
        menu.Type(c.text);
        ASSERT_TRUE(menu.Press("TestLoad"));
        if (c.stored) {
            // The first pick keeps the furthest level reached (level 1 here) in its own key.
            std::vector<std::string> expected;
            if (!picked)
                expected.push_back("FurthestLevel=1");
            expected.push_back("LastLevel=" + std::to_string(*c.stored));
            picked = true;
            EXPECT_EQ(menu.World().PrefWrites(), expected);
            EXPECT_TRUE(menu.World().Logs("error").empty());
        } else {
            EXPECT_TRUE(menu.World().PrefWrites().empty());
            // A refused text leaves the prefs untouched and reports exactly one error.
            EXPECT_EQ(menu.World().Logs("error").size(), 1u);
        }
        EXPECT_TRUE(menu.World().Sounds("play").empty()) << "the test field is silent";
    }
}

// Records each step of the share route, and fails at one of them when asked.
class RecordingShare : public ShareRoute {
public:
    // failAt is the beginning of the step that should fail; left empty, every step succeeds.
    // Creating the recorder does not install it, the test does that.
    explicit RecordingShare(std::string failAt = "") : m_failAt(std::move(failAt)) {}
    // The installed route is a bare pointer to this local object, so it is removed here, which
    // also covers a test that an ASSERT ends early.
    ~RecordingShare() override { ShareRoute::Install(nullptr); }

    std::vector<std::string> calls;

    void FindClasses(const std::string& intent, const std::string& player) override {
        // Notes only that a player class was given, not its name, so the expected list doesn't
        // depend on it.
        Step("classes " + intent + (player.empty() ? "" : " +player"));
    }
    void NewIntent() override { Step("new"); }
    void SetAction(const std::string& action) override { Step("setAction " + action); }
    void PutExtra(const std::string& key, const std::string& value) override {
        Step("putExtra " + key + " " + value);
    }
    void SetType(const std::string& type) override { Step("setType " + type); }
    void ReadCurrentActivity(const std::string& field) override { Step("activity " + field); }
    void CreateChooser(const std::string& title) override { Step("chooser " + title); }
    void StartActivity() override { Step("start"); }

private:
    // rfind from position 0 matches only at the start of the call, so "setType" hits "setType
    // text/plain". The throw comes before the push, so a failed step is missing from calls.
    void Step(const std::string& call) {
        if (!m_failAt.empty() && call.rfind(m_failAt, 0) == 0)
            throw std::runtime_error("no " + m_failAt);
        calls.push_back(call);
    }
    std::string m_failAt;
};

TEST(MainMenuManager, ShareSendsTheStoreLinkAsPlainTextThroughAChooser) {
    MenuWorld menu;
    RecordingShare share;
    ShareRoute::Install(&share);
    ASSERT_TRUE(menu.Press("Settings"));
    // Clears the click that opened the panel, so the silence checked at the end belongs to the
    // share button.
    menu.World().Clear();
    ASSERT_TRUE(menu.Press("Share"));
    // Compares the whole sequence, so a step that is added, dropped or moved fails the test.
    EXPECT_EQ(share.calls,
              (std::vector<std::string>{
                  "classes android.content.Intent +player", "new", "setAction ACTION_SEND",
                  "putExtra EXTRA_TEXT " + Links().storePage, "setType text/plain",
                  "activity currentActivity", "chooser Share", "start"}));
    EXPECT_TRUE(menu.World().Sounds("play").empty());
}

TEST(MainMenuManager, AShareStepThatFailsEndsTheShareThereAndTheMenuGoesOn) {
    MenuWorld menu;
    RecordingShare share("setType");
    ShareRoute::Install(&share);
    ASSERT_TRUE(menu.Press("Settings"));
    ASSERT_TRUE(menu.Press("Share"));
    // Class lookup, new intent, action and text come before the type, so four calls are recorded
    // and nothing after the failure.
    ASSERT_EQ(share.calls.size(), 4u);
    EXPECT_EQ(share.calls.back(), "putExtra EXTRA_TEXT " + Links().storePage);
    EXPECT_EQ(menu.World().Logs("error").size(), 1u);
    // The settings panel is still open, so the test loader can show that the failed share did not
    // stop the menu.
    menu.Type("7");
    ASSERT_TRUE(menu.Press("TestLoad"));
    EXPECT_EQ(menu.World().GetPrefs().GetInt(PrefKeys::LastLevel), 7);
}

TEST(MainMenuManager, DesktopShareKeepsTheStoreLinkForTheClipboardAndSaysSo) {
    MenuWorld menu;
    ClipboardShareRoute desktop;
    ShareRoute::Install(&desktop);
    ASSERT_TRUE(menu.Press("Settings"));
    ASSERT_TRUE(menu.Press("Share"));
    // The route is a local of this test and must not stay installed after it.
    ShareRoute::Install(nullptr);
    EXPECT_EQ(desktop.Shared(), Links().storePage);
    EXPECT_EQ(menu.World().Logs("info"),
              std::vector<std::string>{"Share: copied " + Links().storePage + " to the clipboard"});
}

TEST(MainMenuManager, LinksOpenTheirAddressesAfterAClick) {
    MenuWorld menu;
    std::vector<std::string> opened;
    // The opener stands in for the real browser and captures a local vector by reference, so it is
    // reset before the test ends.
    Browser::SetOpener([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ASSERT_TRUE(menu.Press("Settings"));
    // Leaves out the click that opened the settings, so the two sounds expected below belong to
    // the two links.
    menu.World().Clear();
    ASSERT_TRUE(menu.Press("PrivacyPolicy"));
    ASSERT_TRUE(menu.Press("MoreGames"));
    Browser::SetOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{Links().privacyPolicy, Links().moreGames}));
    EXPECT_EQ(menu.World().Sounds("play"),
              (std::vector<std::string>{"SmallButton", "SmallButton"}));
}

TEST(MenuLinks, EveryShippedAddressIsAWebAddress) {
    for (const std::string& address : {Links().privacyPolicy, Links().moreGames, Links().storePage})
        EXPECT_TRUE(Browser::IsWebAddress(address)) << address;
}

TEST(MenuLinks, AMissingOrMistypedAddressNamesTheFileAndTheSetting) {
    // privacyPolicy is valid, moreGames is a number instead of a string and storePage is absent;
    // the error has to name moreGames.
    const auto file = nlohmann::json::parse(
        R"({"ads": {}, "links": {"privacyPolicy": "https://a.org", "moreGames": 3}})");
    try {
        MenuLinks::FromJson(file, "settings.json");
        // FAIL records the failure and returns from the test, so the catch below sees only what
        // FromJson throws.
        FAIL() << "expected a content error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("settings.json: links.moreGames"), std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace gp
