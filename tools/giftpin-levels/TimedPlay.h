#pragma once

#include "LevelSession.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gp {

/// How a play that a person could make ended.
enum class PlayClass {
    Win,          ///< the pass panel, and nothing after it
    Fail,         ///< the fail panel
    Waiting,      ///< no panel yet, but tapping the pins left ends the level
    Stuck,        ///< no panel, and tapping every pin left ends nothing: the player is stuck
    PassThenFail, ///< the pass panel, then the fail panel
};

const char* ToString(PlayClass play);

/// What was done in a play, at which frame since the scene began.
struct PlayStep {
    long long frame = 0;
    int pin = -1;        ///< the pin tapped, or -1 for a control pressed
    std::string control; ///< the control pressed
    Vec2 point;          ///< the world point tapped
};

/// One play, as it happened.
struct PlayRecord {
    PlayClass result = PlayClass::Stuck;
    std::vector<PlayStep> steps;
    std::string label; ///< what kind of play it was, for the report

    /// A script for `giftpin --headless --scene GamePlay --script FILE` that plays it again.
    std::string Script(int level) const;
};

nlohmann::json ToJson(const PlayRecord& play);
PlayRecord PlayFromJson(const nlohmann::json& row);

/// Drives a level session as a person would and watches every frame for the panels. A play
/// taps and presses, waits between, then Finish() waits for the level to end and classes it.
class TimedPlay {
public:
    TimedPlay(LevelSession& session, std::string label);

    /// Runs frames; stops early once the level has ended for good.
    void Wait(int frames);
    /// Taps the pin when it is still in the level; false when it is gone or refused the tap.
    bool Tap(int pin);
    /// Taps the point of the last tap again, as a finger does in a double tap, wherever the pin
    /// has gone since.
    void TapAgain();
    /// Presses the control when a player could; false when it is not there.
    bool Press(const std::string& control);
    /// The level has ended for good: nothing a player does now changes what he saw.
    bool Over() const;

    /// Waits for the outcome and classes the play; an undecided play is tried on, in a branch,
    /// with every pin left, to tell waiting from stuck.
    PlayRecord Finish();

private:
    void Watch();
    bool EndsWithPinsLeft();

    LevelSession& m_session;
    PlayRecord m_record;
    bool m_passed = false;
    bool m_failed = false;
    long long m_passFrame = -1;
};

} // namespace gp
