#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gp {

class LevelPlayer;

/// The report row of one level.
struct LevelReport {
    int level = 0;
    std::string error; ///< set when the level did not load; the rest is then empty
    std::vector<std::string> pins;
    int orders = 0;
    int wins = 0;
    int fails = 0;
    int undecided = 0;
    std::vector<std::string> shortestWin; ///< pin names; empty when no order wins
    bool deterministic = true;
    bool robust = true;
    double seconds = 0.0;

    /// The level passes the check: it loads, some order wins and plays the same twice.
    bool Passes() const { return error.empty() && wins > 0 && deterministic; }
};

/// Plays every order of the level's pins, then the first winning order again as it was and
/// with its taps moved 3 frames either way.
LevelReport CheckLevel(LevelPlayer& player, int level);

nlohmann::json ToJson(const LevelReport& report);
LevelReport FromJson(const nlohmann::json& row);

} // namespace gp
