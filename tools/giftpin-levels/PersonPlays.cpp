#include "PersonPlays.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>

namespace gp {

const std::vector<int> kPaceFrames = {6, 15, 30, 48, 72, 102, 138, 180};

namespace {

constexpr int kShortestWait = 6;
constexpr int kLongestWait = 180;
constexpr double kDoubleTapChance = 0.2;
constexpr int kDoubleTapMostFrames = 12;
constexpr double kTapInSlideChance = 0.35;
constexpr int kLongestPause = 120;
constexpr int kLongestAfterResume = 90;

class Dice {
public:
    explicit Dice(std::uint32_t seed) : m_engine(seed) {}
    int Between(int least, int most) {
        return std::uniform_int_distribution<int>(least, most)(m_engine);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_engine); }
    template <class T> const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Between(0, static_cast<int>(items.size()) - 1))];
    }

private:
    std::mt19937 m_engine;
};

// A person taps again, at the same pace, a pin that did not move for his tap (tapped before
// the pins take taps, or while it was locked) and is still there.
constexpr int kRetries = 3;
constexpr float kMovedDistance = 0.5f;

std::vector<int> Refused(const LevelSession& session,
                         const std::vector<std::pair<int, Vec2>>& tapped) {
    std::vector<int> refused;
    for (const auto& [pin, before] : tapped) {
        const Vec2 now = session.PinPlace(pin);
        const float dx = now.x - before.x;
        const float dy = now.y - before.y;
        if (session.PinPresent(pin) && dx * dx + dy * dy < kMovedDistance * kMovedDistance)
            refused.push_back(pin);
    }
    return refused;
}

std::vector<int> PresentPins(const LevelSession& session) {
    std::vector<int> pins;
    for (size_t pin = 0; pin < session.PinNames().size(); ++pin)
        if (session.PinPresent(static_cast<int>(pin)))
            pins.push_back(static_cast<int>(pin));
    return pins;
}

} // namespace

PlayRecord PlayAtPace(LevelSession& session, const std::vector<int>& order, int frames) {
    TimedPlay play(session, "pace " + std::to_string(frames) + " frames");
    std::vector<int> due = order;
    for (int round = 0; round < kRetries && !due.empty() && !session.Decided(); ++round) {
        std::vector<std::pair<int, Vec2>> tapped;
        for (int pin : due) {
            play.Wait(frames);
            tapped.emplace_back(pin, session.PinPlace(pin));
            play.Tap(pin);
        }
        int moving = 0;
        for (int pin : due)
            moving = std::max(moving, session.PinMoveFrames(pin));
        play.Wait(moving);
        due = Refused(session, tapped);
    }
    return play.Finish();
}

PlayRecord PlayImpatiently(LevelSession& session, std::uint32_t seed) {
    TimedPlay play(session, "impatient seed " + std::to_string(seed));
    Dice dice(seed);
    const int mostTaps = 2 * static_cast<int>(session.PinNames().size()) + 2;
    const int pauseBefore = dice.Between(0, mostTaps / 2);
    int sliding = 0; // frames the last tapped pin still moves
    for (int tap = 0; tap < mostTaps && !play.Over() && !session.Decided(); ++tap) {
        const std::vector<int> pins = PresentPins(session);
        if (pins.empty())
            break;
        const int pin = dice.Pick(pins);
        const bool inSlide = sliding > 1 && dice.Chance(kTapInSlideChance);
        play.Wait(inSlide ? dice.Between(1, sliding - 1)
                          : dice.Between(kShortestWait, kLongestWait));
        if (tap == pauseBefore && play.Press("Pause")) {
            play.Wait(dice.Between(kShortestWait, kLongestPause));
            play.Press("Resume");
            play.Wait(dice.Between(0, kLongestAfterResume));
        }
        if (!play.Tap(pin))
            continue;
        sliding = session.PinSlides(pin) ? session.PinMoveFrames(pin) : 0;
        if (dice.Chance(kDoubleTapChance)) {
            play.Wait(dice.Between(1, kDoubleTapMostFrames));
            play.Tap(pin);
        }
    }
    return play.Finish();
}

} // namespace gp
