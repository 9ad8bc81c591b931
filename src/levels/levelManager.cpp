#include "levels/levelManager.h"

#include "ads/Ads_Manager.h"
#include "audio/AudioManager.h"
#include "levels/AdCalls.h"
#include "levels/Global.h"
#include "levels/LevelTemplates.h"
#include "levels/PrefKeys.h"
#include "levels/Progress.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/content/Instantiate.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/TilemapRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "play/GameManager.h"

#include <limits>
#include <string>
#include <utility>

namespace gp {

namespace {
constexpr int kFirstBeyond = LevelTemplates::kCount + 1;
constexpr float kCameraSize = 20.0f;
constexpr Vec3 kCameraHome{0.0f, 0.0f, -10.0f};
constexpr int kPausesPerAd = 2;
constexpr double kReadyAfterResume = 1.0;

// The next display number. A number typed into the test field may sit at the top of the range;
// the endless stage then stays on it rather than wrapping to a negative number, which would
// send progress back to level 1.
int NextShown(int number) {
    return number < std::numeric_limits<int>::max() ? number + 1 : number;
}

// A spike or germ that kills the kid hands the loss over from its contact and again from the
// kid's trigger; the level ends once, with one sound and one ad.
bool FailPanelShowing(const GameManager& game) {
    const SceneObject* panel = game.GameOver.Get();
    return panel && panel->ActiveSelf();
}

void Show(const Handle<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void Show(const Handle<Image>& image, bool shown) {
    if (image)
        image->SetEnabled(shown);
}

// The full-screen ad after a completed level, by the counter (one more than the level just
// completed in the numbered stage): none after levels 1 and 2.
void (AdCalls::*AdAfterLevel(int counter))() {
    if (counter >= 32)
        return &AdCalls::Show_Vexa_Kobal;
    if (counter >= 12)
        return &AdCalls::Show_Kobal_Vexa;
    if (counter >= 4)
        return &AdCalls::ShowInterstitial;
    return nullptr;
}
} // namespace

Handle<levelManager> levelManager::Instance;
int levelManager::levelNumber = 0;

void levelManager::OnCreate() {
    Prefs& prefs = GetEngine().GetPrefs();
    _LastLevel = prefs.GetInt(PrefKeys::LastLevel, 1);
    a = prefs.GetInt(PrefKeys::LastLevel_R, RandomTemplate());
    replay = prefs.GetInt(PrefKeys::LastLevel_R, RandomTemplate());
}

void levelManager::OnStart() {
    if (_LastLevel >= kFirstBeyond)
        GetEngine().GetPrefs().SetInt(PrefKeys::FirstTime, 1);
    if (!RegisterSingleInstance(Instance, *this))
        return;
    levelNumber = _LastLevel == 0 ? 1 : _LastLevel;
    Beyond = _LastLevel > kFirstBeyond ? _LastLevel : kFirstBeyond;
    _MainCamera = _MainCameraTransform ? _MainCameraTransform->GetComponent<Camera>() : nullptr;
    Loader();
}

int levelManager::RandomTemplate() {
    return GetEngine().GetRandom().Range(1, LevelTemplates::kCount + 1);
}

void levelManager::PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.Get())
        StartRoutine(audio->Play(name));
}

void levelManager::LevelFader() {
    if (Animator)
        Animator->Play("FadeOut");
}

void levelManager::ResetForPlay(GameManager& game) {
    game._ReadyToMove = false;
    Show(game._Pause, true);
    Show(game._BackGround, false);
    GetEngine().SetTimeScale(1.0f);
    game.Won(false);
    game._IsFail = false;
    Show(game._Panels, false);
}

void levelManager::ResetCamera() {
    if (Camera* camera = _MainCamera.Get()) {
        camera->orthographicSize = kCameraSize;
        camera->SetPosition(kCameraHome);
    }
}

void levelManager::HidePanels(GameManager& game) {
    Show(game.GamePass, false);
    Show(game.GameOver, false);
    Show(game.WinEffect, false);
    Show(game.GamePause, false);
}

void levelManager::ClearLevel() {
    if (GameMan) {
        GameMan->SetActive(false);
        GameMan->SetActive(true);
    }
    // The placed level is the only child; two loads in one frame must not leave two levels.
    // It leaves the world at once: until the end of the frame a destroyed level would still
    // touch the new one (the old Santa standing in the new kid's trigger wins it).
    for (size_t i = 0; i < Object().ChildCount(); ++i) {
        SceneObject& level = Object().Child(i);
        level.SetActive(false);
        level.Destroy();
    }
}

void levelManager::PlaceLevel(const LevelTemplates::Found& found) {
    GameManager& game = *GameManager::Instance;
    m_placed = found.desc ? found.number : 0;
    if (found.desc) {
        const std::string path = LevelTemplates::PathOf(found.number);
        try {
            SceneObject& level = Instantiate(GetEngine(), *found.desc, &Object());
            SceneObject* back = level.FindChild("Level1");
            TilemapRenderer* tiles = back ? back->GetComponent<TilemapRenderer>() : nullptr;
            if (tiles) {
                tiles->sortingLayer = "Level Back Elements";
                tiles->sortingOrder = -1;
            } else {
                Log::Error("level template \"" + path +
                           "\": no child \"Level1\" with a TilemapRenderer");
            }
        } catch (const ContentError& e) {
            Log::Error("level template \"" + path + "\": " + e.what());
        }
    }
    game._pinNumber = static_cast<int>(GetEngine().FindAllWithTag("Pin").size());
}

void levelManager::Loader() {
    GameManager& game = *GameManager::Instance;
    Prefs& prefs = GetEngine().GetPrefs();
    // A counter below 1 (a damaged store, or a test entry) plays level 1 in full: its label,
    // its stored number and the next level, not a run of stand-ins for levels 0, -1...
    if (levelNumber < 1) {
        Log::Error("level " + std::to_string(levelNumber) + " has no template; playing level 1");
        levelNumber = 1;
    }
    if (_LastLevel >= kFirstBeyond) {
        prefs.SetInt(PrefKeys::FirstTime, 1);
        Global::Instance->_isFirstTime = false;
    }
    game._IsKidLeft = false;
    game._IsKidRight = false;
    LevelFader();
    PlaySound("SmallButton");
    ResetForPlay(game);
    // Display numbers once the beyond stage is active: a resumed level 74 is still "Level 74".
    const int shown = _LastLevel >= kFirstBeyond ? Beyond : levelNumber;
    if (Level)
        Level->SetText("Level " + std::to_string(shown));
    ResetCamera();
    HidePanels(game);
    Progress::Reach(prefs, LevelToStore());
    ClearLevel();
    if (levelNumber >= kFirstBeyond)
        _LastLevel = Beyond;
    if (_LastLevel >= kFirstBeyond) {
        const LevelTemplates::Found found = LevelTemplates::Find(a);
        a = found.number;
        replay = a;
        prefs.SetInt(PrefKeys::LastLevel_R, a);
        a = RandomTemplate();
        PlaceLevel(found);
        Beyond = NextShown(Beyond);
    } else {
        PlaceLevel(LevelTemplates::Find(levelNumber));
        levelNumber += 1;
    }
}

void levelManager::ReplayLoader() {
    GameManager& game = *GameManager::Instance;
    game._IsKidLeft = false;
    game._IsKidRight = false;
    LevelFader();
    PlaySound("SmallButton");
    ResetForPlay(game);
    ResetCamera();
    HidePanels(game);
    ClearLevel();
    PlaceLevel(LevelTemplates::Find(_LastLevel >= kFirstBeyond ? replay : levelNumber - 1));
}

void levelManager::LevelComplete() {
    GameManager& game = *GameManager::Instance;
    if (game._IsFail && !game.Won())
        return;
    KeepWin();
    if (auto operation = AdAfterLevel(levelNumber))
        AdCalls::CallGuarded(operation);
    ResetCamera();
    Show(game._Pause, false);
    game._ReadyToMove = false;
    Show(game._BackGround, true);
    Show(game._Panels, true);
    Show(game.WinEffect, true);
    Show(game.GamePass, true);
    PlaySound("GameWin");
    GetEngine().SetTimeScale(1.0f);
}

int levelManager::LevelToStore() const {
    return levelNumber <= LevelTemplates::kCount ? levelNumber : Beyond;
}

void levelManager::KeepWin() {
    Prefs& prefs = GetEngine().GetPrefs();
    Progress::Reach(prefs, LevelToStore());
    if (levelNumber >= kFirstBeyond || _LastLevel >= kFirstBeyond)
        prefs.SetInt(PrefKeys::LastLevel_R, a);
}

void levelManager::LevelFail() {
    GameManager& game = *GameManager::Instance;
    if (!game._IsFail || FailPanelShowing(game))
        return;
    AdCalls::CallGuarded(&AdCalls::Show_Kobal_Vexa);
    Show(game._Pause, false);
    Show(game._BackGround, true);
    Show(game._Panels, true);
    Show(game.GameOver, true);
    PlaySound("GameLose");
    game._ReadyToMove = false;
    // A fail before the set-up has found Santa leaves no animation to stop.
    if (AnimationPlayer* santa = game._PlayerAnimation.Get())
        santa->Stop();
    GetEngine().SetTimeScale(0.0f);
}

void levelManager::OnUpdate() {
    Input& input = GetEngine().GetInput();
    if (!std::exchange(input.backPressed, false))
        return;
    GameManager* game = GameManager::Instance.Get();
    if (!game)
        return;
    if (game->GamePause && game->GamePause->ActiveInHierarchy())
        Resume();
    else if (game->_Pause && game->_Pause->ActiveInHierarchy())
        Pause();
}

void levelManager::Pause() {
    GameManager& game = *GameManager::Instance;
    Global::Instance->_isReady = false;
    Show(game._Pause, false);
    PlaySound("SmallButton");
    CountPause();
    GetEngine().SetTimeScale(0.0f);
    Show(game._BackGround, true);
    Show(game._Panels, true);
    Show(game.GamePause, true);
}

void levelManager::CountPause() {
    // The counter lives with the ad controller, so pauses count over the whole run. Without a
    // controller (a scene started on its own) there is nothing to count and the pause goes on.
    Ads_Manager* ads = Ads_Manager::Instance.Get();
    if (!ads)
        return;
    ads->Session_Pauses += 1;
    if (ads->Session_Pauses == kPausesPerAd) {
        ads->Show_Kobal_Vexa();
        ads->Session_Pauses = 0;
    }
}

void levelManager::Resume() {
    GameManager& game = *GameManager::Instance;
    Show(game._Pause, true);
    PlaySound("SmallButton");
    GetEngine().SetTimeScale(1.0f);
    Show(game._BackGround, false);
    Show(game._Panels, false);
    Show(game.GamePause, false);
    Invoke("ReadyState", kReadyAfterResume);
}

void levelManager::ReadyState() {
    Global::Instance->_isReady = true;
}

void levelManager::ReturnHome() {
    GetEngine().SetTimeScale(1.0f);
    PlaySound("SmallButton");
    if (AudioManager* audio = AudioManager::instance.Get()) {
        StartRoutine(audio->Stop("Game"));
        StartRoutine(audio->Play("MainMenu"));
    }
    GetEngine().LoadScene("Home");
    if (Object().ChildCount() > 0)
        Object().Child(0).Destroy();
}

void levelManager::Describe(TypeBuilder<levelManager>& type) {
    type.State("levelNumber", [](const levelManager&) { return levelManager::levelNumber; })
        .Field("_Loader", &levelManager::_Loader)
        .Field("_PlayerPosition", &levelManager::_PlayerPosition)
        .Field("GameMan", &levelManager::GameMan)
        .State("_LastLevel", [](const levelManager& m) { return m._LastLevel; })
        .State("_MainCamera",
               [](const levelManager& m) {
                   return m._MainCamera ? nlohmann::json(m._MainCamera->Object().Path())
                                        : nlohmann::json();
               })
        .Field("_MainCameraTransform", &levelManager::_MainCameraTransform)
        .Field("Level", &levelManager::Level)
        .Field("Animator", &levelManager::Animator)
        .Field("Beyond", &levelManager::Beyond)
        .State("a", [](const levelManager& m) { return m.a; })
        .State("replay", [](const levelManager& m) { return m.replay; })
        .Method("Loader", &levelManager::Loader)
        .Method("ReplayLoader", &levelManager::ReplayLoader)
        .Method("LevelComplete", &levelManager::LevelComplete)
        .Method("LevelFail", &levelManager::LevelFail)
        .Method("LevelFader", &levelManager::LevelFader)
        .Method("Pause", &levelManager::Pause)
        .Method("Resume", &levelManager::Resume)
        .Method("ReadyState", &levelManager::ReadyState)
        .Method("ReturnHome", &levelManager::ReturnHome)
        .Instance([] { return levelManager::Instance.Get(); });
}

GIFTPIN_COMPONENT(levelManager) {
    levelManager::Describe(type);
}

} // namespace gp
