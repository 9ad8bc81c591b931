#include "LevelCheck.h"

#include "LevelPlayer.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace gp {

namespace {

constexpr int kShiftFrames = 3;

// Plays are deterministic, so an order whose first taps already decided another play ends
// the same way; only orders with a new undecided prefix are played.
class Orders {
public:
    std::optional<Play> Known(const std::vector<int>& order) const {
        for (size_t length = 1; length <= order.size(); ++length) {
            auto found = m_decided.find({order.begin(), order.begin() + static_cast<long>(length)});
            if (found != m_decided.end())
                return found->second;
        }
        return std::nullopt;
    }
    void Remember(const Play& play) {
        if (play.outcome != Outcome::Undecided)
            m_decided.emplace(play.tapped, play);
    }

private:
    std::map<std::vector<int>, Play> m_decided;
};

void Count(LevelReport& report, Outcome outcome) {
    ++report.orders;
    if (outcome == Outcome::Won)
        ++report.wins;
    else if (outcome == Outcome::Failed)
        ++report.fails;
    else
        ++report.undecided;
}

void CheckOrders(LevelPlayer& player, LevelReport& report) {
    std::vector<int> order(report.pins.size());
    std::iota(order.begin(), order.end(), 0);
    Orders known;
    std::optional<Play> firstWin, shortestWin;
    do {
        const std::optional<Play> seen = known.Known(order);
        const Play play = seen ? *seen : player.PlayOrder(report.level, order);
        known.Remember(play);
        Count(report, play.outcome);
        if (play.outcome != Outcome::Won)
            continue;
        if (!firstWin)
            firstWin = play;
        if (!shortestWin || play.tapped.size() < shortestWin->tapped.size())
            shortestWin = play;
    } while (std::next_permutation(order.begin(), order.end()));
    if (!firstWin)
        return;
    for (int pin : shortestWin->tapped)
        report.shortestWin.push_back(report.pins[static_cast<size_t>(pin)]);
    const Play again = player.PlayOrder(report.level, firstWin->tapped);
    report.deterministic = again.outcome == firstWin->outcome && again.tapped == firstWin->tapped;
    for (int shift : {-kShiftFrames, kShiftFrames})
        if (player.Replay(report.level, *firstWin, shift) != Outcome::Won)
            report.robust = false;
}

} // namespace

LevelReport CheckLevel(LevelPlayer& player, int level) {
    const auto start = std::chrono::steady_clock::now();
    LevelReport report;
    report.level = level;
    try {
        report.pins = player.Pins(level);
        CheckOrders(player, report);
    } catch (const std::exception& e) {
        report.error = e.what();
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

nlohmann::json ToJson(const LevelReport& report) {
    return {{"level", report.level},
            {"error", report.error},
            {"pins", report.pins},
            {"orders", report.orders},
            {"wins", report.wins},
            {"fails", report.fails},
            {"undecided", report.undecided},
            {"shortestWin", report.shortestWin},
            {"deterministic", report.deterministic},
            {"robust", report.robust},
            {"seconds", report.seconds}};
}

LevelReport FromJson(const nlohmann::json& row) {
    LevelReport report;
    report.level = row.at("level").get<int>();
    report.error = row.at("error").get<std::string>();
    report.pins = row.at("pins").get<std::vector<std::string>>();
    report.orders = row.at("orders").get<int>();
    report.wins = row.at("wins").get<int>();
    report.fails = row.at("fails").get<int>();
    report.undecided = row.at("undecided").get<int>();
    report.shortestWin = row.at("shortestWin").get<std::vector<std::string>>();
    report.deterministic = row.at("deterministic").get<bool>();
    report.robust = row.at("robust").get<bool>();
    report.seconds = row.at("seconds").get<double>();
    return report;
}

} // namespace gp
