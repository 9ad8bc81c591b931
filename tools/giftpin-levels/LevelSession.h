#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gp {

class AdServices;
class Engine;
class GameAssets;
class Prefs;
class SceneObject;

/// What the player sees of a level at one moment.
enum class Outcome { Won, Failed, Undecided };

/// One level loaded in the real GamePlay scene of a fresh headless engine, with a fresh
/// preferences folder, as `giftpin --headless --scene GamePlay` starts it: frame counts and taps
/// here replay there as a script. A session may be branched (see Branch.h): every branch goes on
/// from the same state.
class LevelSession {
public:
    LevelSession(GameAssets& assets, int level);
    ~LevelSession();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    int Level() const { return m_level; }
    /// Frames since the scene began.
    long long Frame() const;
    void Frames(int count);

    /// Runs the set-up until the pins take taps; throws when they never do.
    void WaitReady();

    /// The pins, in the order the engine finds them (the order every play indexes).
    const std::vector<std::string>& PinNames() const { return m_pinNames; }
    /// Whether the pin is still in the level and would see a tap (pulled pins are gone).
    bool PinPresent(int pin) const;
    /// Whether the pin slides rather than being pulled.
    bool PinSlides(int pin) const;
    /// Frames a tap on the pin keeps it moving.
    int PinMoveFrames(int pin) const;
    /// A tap on a pin: where it landed, and whether the pin took it (a locked pin, or any pin
    /// before the pins take taps, refuses it).
    struct TapResult {
        Vec2 point;
        bool taken = false;
    };
    /// Taps the centre of the pin's tap area for one frame.
    TapResult Tap(int pin);
    /// Taps a world point for one frame, as a finger that comes down there again.
    TapResult TapAt(Vec2 world);
    /// Clicks the active control named `name`; false when no such control is active.
    bool Press(const std::string& name);

    /// The pass or fail panel the player sees now.
    Outcome Shown() const;
    /// The kid is reached or the level failed: a panel is on its way.
    bool Decided() const;
    /// Santa walks towards the kid, or falls or slides, now.
    bool SantaMoves() const;
    /// Some body that can fall asleep is awake.
    bool AnyAwake() const;

    /// Writes a PNG of what the level shows now.
    void Shot(const std::filesystem::path& png);

private:
    SceneObject& PinObject(int pin) const;

    GameAssets& m_assets;
    int m_level;
    std::filesystem::path m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<AdServices> m_ads;
    std::vector<Handle<SceneObject>> m_pins;
    std::vector<std::string> m_pinNames;
};

} // namespace gp
