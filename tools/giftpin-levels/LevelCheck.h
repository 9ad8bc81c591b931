#pragma once

#include "TimedPlay.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace gp {

class GameAssets;

/// How much of a level the check plays.
struct CheckDepth {
    bool sweep = true;  ///< winning orders at every pace, and impatient plays
    int impatient = 40; ///< impatient plays, each from its own fixed seed
};

/// A winning order that did not win at one pace.
struct PaceLoss {
    std::vector<std::string> order;
    int frames = 0;
    PlayRecord play;
};

/// The report row of one level.
struct LevelReport {
    int level = 0;
    std::string error; ///< set when the level did not load; the rest is then empty
    std::vector<std::string> pins;
    long long orders = 0;
    long long wins = 0;
    long long fails = 0;
    long long undecided = 0;
    std::vector<std::string> shortestWin; ///< pin names; empty when no order wins
    /// Every winning order with only the taps it needs, shortest first: what the sweep plays.
    std::vector<std::vector<std::string>> winningOrders;
    bool deterministic = true;
    std::array<int, 5> plays{}; ///< the sweep's and impatient plays, by PlayClass
    std::vector<PaceLoss> paceLosses;
    std::vector<PlayRecord> stuck;        ///< plays that left the player stuck
    std::vector<PlayRecord> passThenFail; ///< plays that failed after the pass panel
    double seconds = 0.0;

    int Plays(PlayClass play) const { return plays[static_cast<size_t>(play)]; }
    /// The level passes the check: it loads, some order wins and plays the same twice, every
    /// winning order wins at every pace, and no play is stuck or fails after its pass.
    bool Passes() const {
        return error.empty() && wins > 0 && deterministic && paceLosses.empty() && stuck.empty() &&
               passThenFail.empty();
    }
};

/// Plays every order of the level's pins; then, with the sweep, every winning order (with only
/// the taps it needs) at every pace, and the impatient plays.
LevelReport CheckLevel(GameAssets& assets, int level, const CheckDepth& depth);

nlohmann::json ToJson(const LevelReport& report);
LevelReport FromJson(const nlohmann::json& row);

} // namespace gp
