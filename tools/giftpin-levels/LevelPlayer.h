#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gp {

/// How one play of a level ended.
enum class Outcome { Won, Failed, Undecided };

/// One play of a level: the order of pins tapped (indices into the level's pins), the frames
/// the taps came at, and the result.
struct Play {
    Outcome outcome = Outcome::Undecided;
    std::vector<int> tapped;          ///< pins actually tapped, until the level was decided
    std::vector<long long> tapFrames; ///< the frame of each tap since the scene began
};

/// Plays levels headless in the real GamePlay scene, each play in a fresh engine over a fresh
/// preferences folder, with the game's content, silent sound and local ad networks.
class LevelPlayer {
public:
    LevelPlayer();
    ~LevelPlayer();
    LevelPlayer(const LevelPlayer&) = delete;
    LevelPlayer& operator=(const LevelPlayer&) = delete;

    /// The names of the level's pins, in the order the plays index them. Throws
    /// std::runtime_error when the level does not load.
    std::vector<std::string> Pins(int level);
    /// Taps the pins in the order, each once the level is quiet after the one before.
    Play PlayOrder(int level, const std::vector<int>& order);
    /// Taps the pins of a recorded play at its frames, each but the first moved by `shift`.
    Outcome Replay(int level, const Play& play, int shift);
    /// Writes a PNG of the level as the player first sees it.
    void Shot(int level, const std::filesystem::path& png);

private:
    struct Shared;
    class Run;

    std::unique_ptr<Shared> m_shared;
};

} // namespace gp
