#pragma once

#include "app/GameAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gp::bench {

/// Where a frame of a real level's play falls.
enum class Phase {
    SetUp,   ///< from the level's first frame until the first tap
    Play,    ///< from the first tap until Santa reaches the kid
    WinZoom, ///< from the win until the pass panel shows: the camera zooms onto the kid
};

/// One numbered level played headless in the real GamePlay scene, as a player wins it: the
/// game's content, silent sound, local ads and a fresh preferences folder.
class RealLevel {
public:
    /// Loads the level. With `blobs` above the level's own count of liquid blobs, a closed tank
    /// of lava blobs in the sky above the view, out of the level's way, makes up the difference.
    /// Throws std::runtime_error when the level does not load or logs an error.
    explicit RealLevel(int level, int blobs = 0);
    ~RealLevel();
    RealLevel(const RealLevel&) = delete;
    RealLevel& operator=(const RealLevel&) = delete;

    Engine& GetEngine() { return *m_engine; }
    /// The liquid blobs in the level, the tank's included.
    int Blobs() const;

    /// Plays a winning order of pin names: waits until the pins take taps, taps each pin of the
    /// order 3 s after the one before (as the level checker does while Santa stands), then runs
    /// until the pass panel shows. `frame` runs around every frame: it is given the phase and
    /// the engine's one-frame step, which it must call once. Throws std::runtime_error when
    /// the level is not won.
    void PlayToWin(const std::vector<std::string>& order,
                   const std::function<void(Phase, const std::function<void()>& tick)>& frame);

private:
    void AddTank(int blobs);
    void Tap(const std::string& pin);

    int m_level;
    std::filesystem::path m_dir;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<AdServices> m_ads;
};

/// The pins that win the level, in order; throws std::invalid_argument for a level without one.
const std::vector<std::string>& WinningOrder(int level);

} // namespace gp::bench
