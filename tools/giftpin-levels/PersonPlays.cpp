#include "PersonPlays.h"

#include <random>
#include <string>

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

// A person taps a pin that refused his tap (a locked pin, or any pin before the pins take
// taps) again, at the same pace, before he goes on to the next: a few times, and for some
// seconds at least, as a lock may take that long to open.
constexpr int kLeastTries = 3;
constexpr int kPatienceFrames = 8 * 60;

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
    for (int pin : order) {
        for (int tries = 0; (tries < kLeastTries || tries * frames < kPatienceFrames) &&
                            !play.Over() && !session.Decided();
             ++tries) {
            play.Wait(frames);
            if (play.Tap(pin) || !session.PinPresent(pin))
                break;
        }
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
        // A player stops tapping pins once Santa has reached the kid or the level is lost: the
        // zoomed camera would aim a tap at the top bar.
        if (session.Decided())
            break;
        if (!session.PinPresent(pin))
            continue;
        play.Tap(pin);
        sliding = session.PinSlides(pin) ? session.PinMoveFrames(pin) : 0;
        if (dice.Chance(kDoubleTapChance)) {
            play.Wait(dice.Between(1, kDoubleTapMostFrames));
            play.TapAgain();
        }
    }
    return play.Finish();
}

} // namespace gp
