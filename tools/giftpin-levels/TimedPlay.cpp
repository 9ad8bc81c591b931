/*
 * Drives one level session through taps, presses and waits, noting what was done and the frame it
 * began on. As frames run, it looks at the panels and latches a pass and a fail flag, which decide
 * when the play is over. Finish comes last: it runs on until the flags settle or time is up, then
 * turns them into a class. The record can then become a replay script, or go through JSON and
 * back.
 */
#include "TimedPlay.h"

#include "Branch.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace gp {

namespace {

constexpr int kFps = 60;
// A level that shows no panel this long after the last tap has left the player waiting.
constexpr int kUndecidedFrames = 40 * kFps;
// A fail can still come after the pass panel: the play is watched this much longer.
constexpr int kAfterPassFrames = 3 * kFps;
// Added to a pin's own move time between trial taps: a pulled pin gets 24 + 60 = 84 frames.
constexpr int kAfterTryFrames = kFps;
constexpr int kTryRounds = 3;

// Indexed by the value of PlayClass, so the order must match the enum.
const char* const kClassNames[] = {"win", "fail", "waiting", "stuck", "passThenFail"};

} // namespace

const char* ToString(PlayClass play) {
    return kClassNames[static_cast<int>(play)];
}

std::string PlayRecord::Script(int level) const {
    std::string script = "pref LastLevel " + std::to_string(level) + "\n";
    long long cursor = 0; // frames the script has run; a tap runs one
    char line[96];
    for (const PlayStep& step : steps) {
        // Taps at frames 150 and 180 give "frames 150", the tap, then "frames 29", since the first
        // tap itself ran a frame. A press runs none, so the cursor stays on its frame.
        if (step.frame > cursor)
            script += "frames " + std::to_string(step.frame - cursor) + "\n";
        if (step.pin >= 0) {
            std::snprintf(line, sizeof line, "tap %.3f %.3f\n", static_cast<double>(step.point.x),
                          static_cast<double>(step.point.y));
            script += line;
            cursor = step.frame + 1;
        } else {
            script += "press " + step.control + "\n";
            cursor = step.frame;
        }
    }
    script += "frames " + std::to_string(kUndecidedFrames) + "\nstate\n";
    return script;
}

nlohmann::json ToJson(const PlayRecord& play) {
    nlohmann::json steps = nlohmann::json::array();
    // PlayFromJson reads these five values back by position, so both must change together.
    for (const PlayStep& step : play.steps)
        steps.push_back({step.frame, step.pin, step.control, step.point.x, step.point.y});
    return {{"result", ToString(play.result)}, {"label", play.label}, {"steps", steps}};
}

PlayRecord PlayFromJson(const nlohmann::json& row) {
    PlayRecord play;
    const std::string result = row.at("result").get<std::string>();
    // A name that is not in the table leaves the result at its default, Stuck.
    for (int i = 0; i < 5; ++i)
        if (result == kClassNames[i])
            play.result = static_cast<PlayClass>(i);
    play.label = row.at("label").get<std::string>();
    for (const nlohmann::json& step : row.at("steps"))
        play.steps.push_back({step[0].get<long long>(), step[1].get<int>(),
                              step[2].get<std::string>(),
                              Vec2{step[3].get<float>(), step[4].get<float>()}});
    return play;
}

TimedPlay::TimedPlay(LevelSession& session, std::string label) : m_session(session) {
    m_record.label = std::move(label);
}

void TimedPlay::Watch() {
    switch (m_session.Shown()) {
    case Outcome::Failed:
        // The pass flag is left alone, so a fail after a pass shows as both flags set.
        m_failed = true;
        break;
    case Outcome::Won:
        // Only the first sighting counts; the panel stays up, and a later frame here would keep
        // pushing the end of the watch back.
        if (!m_passed)
            m_passFrame = m_session.Frame();
        m_passed = true;
        break;
    case Outcome::Undecided:
        break;
    }
}

bool TimedPlay::Over() const {
    // A fail ends the play at once; a pass first seen at frame 500 ends it at frame 680.
    return m_failed || (m_passed && m_session.Frame() >= m_passFrame + kAfterPassFrames);
}

void TimedPlay::Wait(int frames) {
    for (int i = 0; i < frames && !Over(); ++i) {
        m_session.Frames(1);
        Watch();
    }
}

bool TimedPlay::Tap(int pin) {
    if (Over() || !m_session.PinPresent(pin))
        return false;
    // Read before the tap, which runs a frame itself.
    const long long frame = m_session.Frame();
    const LevelSession::TapResult tap = m_session.Tap(pin);
    // A refused tap is recorded too, so the script repeats it at the same frame.
    m_record.steps.push_back({frame, pin, "", tap.point});
    Watch();
    return tap.taken;
}

void TimedPlay::TapAgain() {
    // A press has pin -1 and no point to repeat.
    if (Over() || m_record.steps.empty() || m_record.steps.back().pin < 0)
        return;
    const PlayStep last = m_record.steps.back();
    const long long frame = m_session.Frame();
    m_session.TapAt(last.point);
    m_record.steps.push_back({frame, last.pin, "", last.point});
    Watch();
}

bool TimedPlay::Press(const std::string& control) {
    if (Over())
        return false;
    const long long frame = m_session.Frame();
    if (!m_session.Press(control))
        return false;
    m_record.steps.push_back({frame, -1, control, {}});
    Watch();
    return true;
}

// A pass seen just before the 2400-frame limit still gets its full 180 frames.
PlayRecord TimedPlay::Finish() {
    // The wait for a panel; once the pass is up, the watch after it runs to its end.
    for (int waited = 0; !Over() && (m_passed || waited < kUndecidedFrames); ++waited) {
        m_session.Frames(1);
        Watch();
    }
    if (m_passed)
        m_record.result = m_failed ? PlayClass::PassThenFail : PlayClass::Win;
    else if (m_failed)
        m_record.result = PlayClass::Fail;
    else
        m_record.result = EndsWithPinsLeft() ? PlayClass::Waiting : PlayClass::Stuck;
    return m_record;
}

// Tries every pin still in the level, in rounds (each pin once a round, the order turned round
// each time, since one pin may open another), and waits for a panel.
bool TimedPlay::EndsWithPinsLeft() {
    const nlohmann::json ends = Branch("trying the pins left", [this] {
        const int pins = static_cast<int>(m_session.PinNames().size());
        for (int round = 0; round < kTryRounds; ++round) {
            for (int i = 0; i < pins && m_session.Shown() == Outcome::Undecided; ++i) {
                // With three pins the rounds go 0 1 2, then 2 1 0, then 0 1 2.
                const int pin = round % 2 == 0 ? i : pins - 1 - i;
                if (!m_session.PinPresent(pin))
                    continue;
                // Goes straight to the session, so trial taps add no steps to the record.
                m_session.Tap(pin);
                m_session.Frames(m_session.PinMoveFrames(pin) + kAfterTryFrames);
            }
        }
        for (int i = 0; i < kUndecidedFrames && m_session.Shown() == Outcome::Undecided; ++i)
            m_session.Frames(1);
        // Either panel counts, so a level that the trial taps lose is still Waiting, not Stuck.
        return m_session.Shown() != Outcome::Undecided;
    });
    return ends.get<bool>();
}

} // namespace gp
