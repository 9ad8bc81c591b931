/*
 * Loads one numbered level into an engine of its own and plays it with made-up taps until the pass
 * panel shows. The constructor hands the level number over through the preferences, loads the
 * scene and pads the liquid with a tank. PlayToWin then advances frames through the caller's
 * callback and polls the game's singletons between them to choose the next step. Content and sound
 * are shared by the whole process, while the preferences folder, engine and ads belong to one
 * instance. Failures surface as exceptions.
 */
#include "RealLevel.h"

#include "levels/Global.h"
#include "levels/levelManager.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/ContentMacros.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Trace.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LiquidBlob.h"
#include "play/GameManager.h"

#include <cstdlib>
#include <map>
#include <stdexcept>

namespace gp::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kSetUpFrames = 150; // the pins take taps 2.5 s after the level loads
constexpr int kReadyLimitFrames = 300;
constexpr int kTapSpacingFrames = 180;
constexpr int kDecideLimitFrames = 15 * 60;
constexpr int kPanelLimitFrames = 10 * 60;

// The tank: a floor and two walls in the sky just above the view, where levels put nothing (and
// still inside the world, whose sides take away what strays past them), filled from the floor up.
constexpr float kTankLeft = 1.5f;
constexpr float kTankRight = 12.5f;
constexpr float kTankFloor = 21.0f;
constexpr float kTankHeight = 7.0f;
constexpr float kWall = 0.5f;
constexpr float kBlobStep = 0.6f;

// What the players' winning orders are, as the level checker finds them.
const std::map<int, std::vector<std::string>> kWinningOrders = {
    {12, {"LavaPin", "Go"}},
    {21, {"RockPin", "Go"}},
    {52, {"KeySlide", "WaterPin", "Go"}},
};

/// What every level of one process shares: the content, the sounds, a silent audio device.
GameAssets& Assets() {
    static GameAssets assets(GIFTPIN_CONTENT_DIR, true);
    return assets;
}

fs::path MakeDir() {
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string, and it holds
    // the real folder's path afterwards.
    std::string pattern = (fs::temp_directory_path() / "giftpin-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for the preferences");
    return pattern;
}

bool Shown(const Handle<SceneObject>& panel) {
    const SceneObject* object = panel.Get();
    return object && object->ActiveInHierarchy();
}

// A missing game manager reads as not won, so this can be polled at any frame.
bool Won() {
    const GameManager* game = GameManager::Instance.Get();
    return game && game->Won();
}

bool PassPanelShown() {
    const GameManager* game = GameManager::Instance.Get();
    return game && Shown(game->GamePass);
}

bool Ready() {
    const Global* global = Global::Instance.Get();
    return global && global->_isReady;
}

} // namespace

const std::vector<std::string>& WinningOrder(int level) {
    const auto found = kWinningOrders.find(level);
    if (found == kWinningOrders.end())
        throw std::invalid_argument("no winning order is known for level " + std::to_string(level));
    // The reference points into a constant map of static lifetime, so callers may keep it.
    return found->second;
}

RealLevel::RealLevel(int level, int blobs) : m_level(level), m_dir(MakeDir()) {
    GameAssets& assets = Assets();
    m_prefs = std::make_unique<Prefs>(m_dir);
    m_engine = std::make_unique<Engine>(1);
    assets.Attach(*m_engine, *m_prefs);
    m_ads = assets.LoadAds(*m_engine);
    // Must come before the scene loads: the preference is the only way the level number reaches
    // the game.
    m_prefs->SetInt("LastLevel", level);
    m_prefs->Flush();
    std::vector<std::string> errors;
    // The listener captures a local by reference, so it is taken off again before the constructor
    // returns.
    Trace::SetListener([&](const nlohmann::json& event) {
        if (event.value("ev", "") == "log" && event.value("level", "") == "error")
            errors.push_back(event.value("msg", ""));
    });
    m_engine->LoadSceneNow("GamePlay");
    m_engine->Tick();
    // A level that logged an error gets no tank, so the first message is the one reported. The
    // tank only makes up the difference: asking for 300 where the level has 40 adds 260, and the
    // default of 0 adds none.
    if (errors.empty())
        AddTank(blobs - Blobs());
    Trace::SetListener(nullptr);
    if (!errors.empty())
        throw std::runtime_error("level " + std::to_string(level) + ": " + errors.front());
}

RealLevel::~RealLevel() {
    // The ads and the shared assets let go of the engine while it still exists. The preferences
    // outlive it, being released after this body.
    m_ads.reset();
    Assets().Detach(*m_engine);
    m_engine.reset();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_dir, ignored);
}

int RealLevel::Blobs() const {
    int count = 0;
    m_engine->ForEachObject([&](SceneObject& object) {
        if (object.ActiveInHierarchy() && object.GetComponent<LiquidBlob>())
            ++count;
    });
    return count;
}

void RealLevel::AddTank(int blobs) {
    if (blobs <= 0)
        return;
    levelManager* flow = levelManager::Instance.Get();
    if (!flow || flow->Object().ChildCount() == 0)
        throw std::runtime_error("level " + std::to_string(m_level) + " is not placed");
    SceneObject& level = flow->Object().Child(0);
    ContentLibrary& content = ContentLibrary::Active();
    const auto wall = [&](Vec2 centre, Vec2 size) {
        SceneObject& terrain = Instantiate(*m_engine, content.Prefab("Terrain"), &level);
        terrain.SetPosition(centre);
        terrain.GetComponent<BoxCollider2D>()->SetSize(size);
    };
    const float middle = (kTankLeft + kTankRight) / 2.0f;
    const float width = kTankRight - kTankLeft;
    // Centres lie half a wall outside the inner space, so the inner faces fall on the tank's
    // limits. The floor is centred at (7, 20.75) and 12 by 0.5 in size: its top is at 21, and the
    // extra width closes the corners under the walls.
    wall({middle, kTankFloor - kWall / 2.0f}, {width + 2.0f * kWall, kWall});
    wall({kTankLeft - kWall / 2.0f, kTankFloor + kTankHeight / 2.0f}, {kWall, kTankHeight});
    wall({kTankRight + kWall / 2.0f, kTankFloor + kTankHeight / 2.0f}, {kWall, kTankHeight});
    // Half a step of margin keeps blob centres 0.3 from the walls: x from 1.8 to 12.2, y from 21.3
    // to 27.7.
    const float inset = kBlobStep / 2.0f;
    const std::vector<Vec2> points =
        FillPoints({kTankLeft + inset, kTankFloor + inset},
                   {kTankRight - inset, kTankFloor + kTankHeight - inset}, kBlobStep, 0.0f);
    // Checked before any blob is made; it also keeps the indexing below in range.
    if (points.size() < static_cast<size_t>(blobs))
        throw std::runtime_error("the tank holds " + std::to_string(points.size()) +
                                 " blobs, not " + std::to_string(blobs));
    for (int i = 0; i < blobs; ++i)
        Instantiate(*m_engine, content.Prefab("LavaBlob"), &level)
            .SetPosition(points[static_cast<size_t>(i)]);
}

// Only sets the pointer state; the next tick acts on it. If several pins share the name, the last
// one found is tapped.
void RealLevel::Tap(const std::string& name) {
    SceneObject* pin = nullptr;
    for (SceneObject* candidate : m_engine->FindAllWithTag("Pin"))
        if (candidate->Name() == name)
            pin = candidate;
    SceneObject* area = pin ? pin->FindChild("TapArea") : nullptr;
    const Collider2D* box = area ? area->GetComponent<Collider2D>() : nullptr;
    const Camera* camera = Camera::Main(*m_engine);
    if (!box || !camera)
        throw std::runtime_error("level " + std::to_string(m_level) + ": no pin \"" + name +
                                 "\" with a TapArea collider");
    Input& input = m_engine->GetInput();
    input.pointerScreen = camera->WorldToScreenPoint(box->Bounds().centre);
    input.pointerDown = true;
    input.pointerHeld = true;
}

void RealLevel::PlayToWin(
    const std::vector<std::string>& order,
    const std::function<void(Phase, const std::function<void()>& tick)>& frame) {
    Engine& engine = *m_engine;
    // A tap is held for one tick: the engine sees the press, then the release is set up for the
    // following tick.
    const std::function<void()> tick = [&engine] {
        engine.Tick();
        Input& input = engine.GetInput();
        if (input.pointerHeld) {
            input.pointerHeld = false;
            input.pointerUp = true;
        }
    };
    // The condition is tested before each frame, so a phase already finished runs none; a null
    // condition runs the full count.
    const auto run = [&](Phase phase, int frames, bool (*until)()) {
        for (int i = 0; i < frames && !(until && until()); ++i)
            frame(phase, tick);
    };
    run(Phase::SetUp, kSetUpFrames, nullptr);
    run(Phase::SetUp, kReadyLimitFrames, Ready);
    if (!Ready())
        throw std::runtime_error("level " + std::to_string(m_level) + ": the pins never take taps");
    for (const std::string& pin : order) {
        // An order may win early, and its remaining pins are then left untapped.
        if (Won())
            break;
        Tap(pin);
        // The extra frame is the one that takes the tap; the 180 after it are the spacing.
        run(Phase::Play, 1 + kTapSpacingFrames, Won);
    }
    run(Phase::Play, kDecideLimitFrames, Won);
    if (!Won())
        throw std::runtime_error("level " + std::to_string(m_level) + " was not won");
    run(Phase::WinZoom, kPanelLimitFrames, PassPanelShown);
    if (!PassPanelShown())
        throw std::runtime_error("level " + std::to_string(m_level) +
                                 ": the pass panel never showed");
}

} // namespace gp::bench
