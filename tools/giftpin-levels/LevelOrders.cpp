#include "LevelOrders.h"

#include "Branch.h"

#include <algorithm>

namespace gp {

namespace {

constexpr int kFps = 60;
constexpr int kSettleLimitFrames = 3 * kFps;
constexpr int kQuietFrames = 12;
constexpr int kFinalLimitFrames = 15 * kFps;

/// Waits until the tapped pin has stopped moving, no body is awake and Santa stands for a
/// moment, the level is decided, or the limit passes. A player watches Santa walk before the
/// next tap, up to the final limit.
void SettleAfterTap(LevelSession& session, int pin) {
    const int least = session.PinMoveFrames(pin);
    int quiet = 0;
    for (int i = 0; (i < kSettleLimitFrames || (session.SantaMoves() && i < kFinalLimitFrames)) &&
                    !session.Decided();
         ++i) {
        session.Frames(1);
        quiet = session.AnyAwake() || session.SantaMoves() ? 0 : quiet + 1;
        if (i >= least && quiet >= kQuietFrames)
            return;
    }
}

/// After the last tap a push or a timer may still wake the level: no early end when quiet.
Outcome SettleFinal(LevelSession& session) {
    for (int i = 0; i < kFinalLimitFrames && session.Shown() == Outcome::Undecided; ++i)
        session.Frames(1);
    return session.Shown();
}

long long Factorial(size_t n) {
    long long product = 1;
    for (size_t i = 2; i <= n; ++i)
        product *= static_cast<long long>(i);
    return product;
}

nlohmann::json ToJson(const OrderPlay& play) {
    return {static_cast<int>(play.outcome), play.tapped, play.tapFrames, play.orders};
}

OrderPlay FromJson(const nlohmann::json& row) {
    return {static_cast<Outcome>(row[0].get<int>()), row[1].get<std::vector<int>>(),
            row[2].get<std::vector<long long>>(), row[3].get<long long>()};
}

// The session has tapped `play.tapped` and settled; every pin not yet tapped is tried next, each
// in a branch of its own.
nlohmann::json Explore(LevelSession& session, const OrderPlay& play) {
    const size_t pins = session.PinNames().size();
    nlohmann::json found = nlohmann::json::array();
    for (size_t pin = 0; pin < pins; ++pin) {
        if (std::find(play.tapped.begin(), play.tapped.end(), pin) != play.tapped.end())
            continue;
        const nlohmann::json plays = Branch("playing a pin order", [&] {
            OrderPlay next = play;
            next.tapped.push_back(static_cast<int>(pin));
            next.tapFrames.push_back(session.Frame());
            session.Tap(static_cast<int>(pin));
            SettleAfterTap(session, static_cast<int>(pin));
            if (!session.Decided() && next.tapped.size() < pins)
                return Explore(session, next);
            next.outcome = SettleFinal(session);
            next.orders = Factorial(pins - next.tapped.size());
            return nlohmann::json::array({ToJson(next)});
        });
        for (const nlohmann::json& row : plays)
            found.push_back(row);
    }
    return found;
}

} // namespace

std::vector<OrderPlay> PlayAllOrders(LevelSession& session) {
    std::vector<OrderPlay> plays;
    for (const nlohmann::json& row : Explore(session, {}))
        plays.push_back(FromJson(row));
    return plays;
}

OrderPlay PlayOrder(LevelSession& session, const std::vector<int>& order) {
    OrderPlay play;
    for (int pin : order) {
        if (session.Decided())
            break;
        play.tapped.push_back(pin);
        play.tapFrames.push_back(session.Frame());
        session.Tap(pin);
        SettleAfterTap(session, pin);
    }
    play.outcome = SettleFinal(session);
    return play;
}

} // namespace gp
