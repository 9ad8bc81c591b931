/*
 * Answers the menu's controls by passing the work on to the audio manager, the browser, the share
 * route and the engine's scene loading. Starting a game takes two steps: Fader plays the fade and
 * schedules SceneLoader, which changes the music and loads the scene. Timed calls name their
 * method in a string, so a rename has to reach that string and the entry in Describe as well. The
 * instance is set in OnStart, so code that goes through it, such as the level map, has to run
 * after that.
 */
#include "menu/MainMenuManager.h"

#include "ads/Ads_Manager.h"
#include "audio/AudioManager.h"
#include "levels/Progress.h"
#include "menu/MenuLinks.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Parse.h"
#include "platform/core/Prefs.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/Browser.h"
#include "platform/services/ShareRoute.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"

#include <stdexcept>

namespace gp {

namespace {
constexpr double kSantaDelay = 2.5;
constexpr double kFadeSeconds = 1.0;
// The engine's own activity class on Android, which holds the running activity.
constexpr const char* kPlayerClass = "org.giftpin.engine.GamePlayer";
} // namespace

Handle<MainMenuManager> MainMenuManager::instance;

void MainMenuManager::OnCreate() {
    // The banner is a nicety: a missing ad controller or a failing network never stops the menu.
    try {
        Ads_Manager::Instance->ShowSmallKobalBanner();
    } catch (...) {
    }
    // Stands outside the try block, so Santa's clip is scheduled whether or not the banner failed.
    Invoke("AnimationSanta", kSantaDelay);
}

void MainMenuManager::OnStart() {
    instance = this;
}

void MainMenuManager::AnimationSanta() {
    SantaLoop->Play("SantaMenu 1");
}

void MainMenuManager::Click() {
    StartRoutine(AudioManager::instance->Play("SmallButton"));
}

void MainMenuManager::CanvasOff(Canvas& canvas) {
    Click();
    canvas.SetEnabled(false);
}

void MainMenuManager::CanvasOn(Canvas& canvas) {
    Click();
    canvas.SetEnabled(true);
}

void MainMenuManager::SoundSet() {
    Click();
    // The image shows the state of the setting. SetSound is given no value, so image and setting
    // are flipped separately and stay in step only if they agreed before the tap.
    Sound->SetEnabled(!Sound->IsActiveAndEnabled());
    AudioManager::instance->SetSound();
}

void MainMenuManager::MusicSet() {
    Click();
    Music->SetEnabled(!Music->IsActiveAndEnabled());
    AudioManager::instance->SetMusic();
}

void MainMenuManager::Fader() {
    Animator->Play();
    // The delay is a fixed 1 s and is not read from the clip; a longer fade clip needs a larger
    // kFadeSeconds to be seen to its end.
    Invoke("SceneLoader", kFadeSeconds);
}

void MainMenuManager::SceneLoader() {
    StartRoutine(AudioManager::instance->Stop("MainMenu"));
    StartRoutine(AudioManager::instance->Play("Game"));
    StartRoutine(AudioManager::instance->Play("MainButton"));
    GetEngine().LoadScene("GamePlay");
}

void MainMenuManager::OpenPrivacyPolicy() {
    Click();
    // The links are read from the settings at each press, so a missing or malformed entry throws
    // ContentError here and not when the menu opens.
    Browser::Open(MenuLinks::Current().privacyPolicy);
}

void MainMenuManager::OpenMoreGames() {
    Click();
    Browser::Open(MenuLinks::Current().moreGames);
}

void MainMenuManager::TESTLOADER() {
    const std::string& text = TestLevel->Text();
    const std::optional<int32_t> level = ParseInt32(text);
    if (!level)
        throw std::invalid_argument("TESTLOADER: \"" + text +
                                    "\" is not a whole number that fits in 32 bits");
    // Only the 32-bit range has been checked: zero, a negative number or one past the last level
    // is passed on as typed.
    Progress::Choose(GetEngine().GetPrefs(), *level);
}

void MainMenuManager::OnShareClicked() {
    // Read first, so that a settings error is thrown before any step of the share route is taken.
    const std::string text = MenuLinks::Current().storePage;
    ShareRoute& share = ShareRoute::Active();
    share.FindClasses("android.content.Intent", kPlayerClass);
    // The intent has to carry its action, text and type before the chooser wraps it, and the
    // chooser is what the current activity starts, so the order of these calls matters.
    share.NewIntent();
    share.SetAction("ACTION_SEND");
    share.PutExtra("EXTRA_TEXT", text);
    share.SetType("text/plain");
    share.ReadCurrentActivity("currentActivity");
    share.CreateChooser("Share");
    share.StartActivity();
}

void MainMenuManager::Describe(TypeBuilder<MainMenuManager>& type) {
    // Content refers to the members by these strings, so changing one also means changing the
    // content that uses it.
    type.Field("Settings", &MainMenuManager::Settings)
        .Field("Menu", &MainMenuManager::Menu)
        .Field("Sound", &MainMenuManager::Sound)
        .Field("Music", &MainMenuManager::Music)
        .Field("TestLevel", &MainMenuManager::TestLevel)
        .Field("Animator", &MainMenuManager::Animator)
        .Field("SantaLoop", &MainMenuManager::SantaLoop)
        .Method("CanvasOff", &MainMenuManager::CanvasOff)
        .Method("CanvasOn", &MainMenuManager::CanvasOn)
        .Method("SoundSet", &MainMenuManager::SoundSet)
        .Method("MusicSet", &MainMenuManager::MusicSet)
        .Method("Fader", &MainMenuManager::Fader)
        .Method("SceneLoader", &MainMenuManager::SceneLoader)
        .Method("OpenPrivacyPolicy", &MainMenuManager::OpenPrivacyPolicy)
        .Method("OpenMoreGames", &MainMenuManager::OpenMoreGames)
        .Method("TESTLOADER", &MainMenuManager::TESTLOADER)
        .Method("OnShareClicked", &MainMenuManager::OnShareClicked)
        .Method("AnimationSanta", &MainMenuManager::AnimationSanta)
        .Instance([] { return MainMenuManager::instance.Get(); });
}

GIFTPIN_COMPONENT(MainMenuManager) {
    MainMenuManager::Describe(type);
}

} // namespace gp
