/*
 * Plays a level in every pin order and reports how the orders end, which taps the winning ones
 * need and, with the sweep, how they fare at other paces and under impatient play. One session is
 * brought to the moment the pins take taps and stays there, because each trial runs in a forked
 * branch that sends its result back as JSON. That session has to end before the shortest answer is
 * replayed in a fresh one, as only one may exist at a time. An exception on the way becomes the
 * report's error text, and the report itself can be turned into a JSON row and back.
 */
#include "LevelCheck.h"

#include "Branch.h"
#include "LevelOrders.h"
#include "PersonPlays.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <stdexcept>

namespace gp {

namespace {

// Keeps the levels' seeds apart: level 3 with 40 impatient plays uses 3000 to 3039, and level 4
// starts at 4000. The ranges would overlap with more than 1000 plays per level.
constexpr std::uint32_t kSeedsPerLevel = 1000;

// Needs report.pins, so CheckPlays fills that in before its first call.
std::vector<std::string> Names(const LevelReport& report, const std::vector<int>& pins) {
    std::vector<std::string> names;
    for (int pin : pins)
        names.push_back(report.pins.at(static_cast<size_t>(pin)));
    return names;
}

// The level's orders by how they end; returns the winning ones.
std::vector<std::vector<int>> CountOrders(LevelReport& report,
                                          const std::vector<OrderPlay>& plays) {
    std::vector<std::vector<int>> winning;
    for (const OrderPlay& play : plays) {
        // A play that was decided early stands for every full order that begins with its taps.
        // With 4 pins, one decided after 2 taps counts for 2! = 2 orders, so the totals add up to
        // all 24.
        report.orders += play.orders;
        if (play.outcome == Outcome::Won) {
            report.wins += play.orders;
            // Added once, however many full orders the play stands for.
            winning.push_back(play.tapped);
        } else if (play.outcome == Outcome::Failed) {
            report.fails += play.orders;
        } else {
            report.undecided += play.orders;
        }
    }
    return winning;
}

// The branch takes the taps, so the session is still at its starting moment for the next trial. An
// order that ends undecided does not win.
bool Wins(LevelSession& session, const std::vector<int>& order) {
    return Branch("playing a pin order",
                  [&] { return PlayOrder(session, order).outcome == Outcome::Won; })
        .get<bool>();
}

// The checker taps every pin until the level is decided, so a winning order may hold taps on
// pins already spent (a germ pin tapped after the bomb took the germ). What a person who knows
// the answer taps is the order without them: each pin whose tap the order wins without is
// dropped.
std::vector<int> Needed(LevelSession& session, std::vector<int> order) {
    // Take {2, 0, 1} where pin 0 is not needed. Without 2 it loses, so i becomes 1. Without 0 it
    // wins, so the order becomes {2, 1} and i stays at 1, where pin 1 now stands. Without 1 it
    // loses, and {2, 1} is the answer.
    for (size_t i = 0; i < order.size();) {
        std::vector<int> without = order;
        without.erase(without.begin() + static_cast<long>(i));
        // An empty order is not tried, so an answer has at least one tap and an empty list can
        // mean that no order wins.
        if (!without.empty() && Wins(session, without))
            order = std::move(without);
        else
            ++i;
    }
    return order;
}

// The distinct answers among the winning orders, shortest first.
std::vector<std::vector<int>> Answers(LevelSession& session,
                                      const std::vector<std::vector<int>>& winning) {
    // Winning orders that differ just in needless taps fall together here. The same pins in
    // another sequence remain a separate answer.
    std::set<std::vector<int>> answers;
    for (const std::vector<int>& order : winning)
        answers.insert(Needed(session, order));
    std::vector<std::vector<int>> sorted(answers.begin(), answers.end());
    // The set is in ascending order and a stable sort keeps that among equal lengths, so the
    // result is the same on each run: {0, 2}, {1}, {2, 0} become {1}, {0, 2}, {2, 0}.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.size() < b.size(); });
    return sorted;
}

// The same order played again from scratch, without branching, must end the same way.
bool PlaysTheSame(GameAssets& assets, int level, const std::vector<int>& order) {
    LevelSession again(assets, level);
    again.WaitReady();
    return PlayOrder(again, order).outcome == Outcome::Won;
}

// The record travels as JSON because the branch's memory is gone once it ends.
PlayRecord InBranch(const std::function<PlayRecord()>& play) {
    return PlayFromJson(Branch("playing as a person", [&] { return ToJson(play()); }));
}

// Each play is counted by its class, which is the index into `plays`. Stuck plays and those that
// fail after passing are also kept whole, so the report can show them.
void Count(LevelReport& report, const PlayRecord& play) {
    ++report.plays[static_cast<size_t>(play.result)];
    if (play.result == PlayClass::Stuck)
        report.stuck.push_back(play);
    if (play.result == PlayClass::PassThenFail)
        report.passThenFail.push_back(play);
}

void Sweep(LevelSession& session, LevelReport& report, const std::vector<std::vector<int>>& winning,
           const CheckDepth& depth) {
    for (const std::vector<int>& order : winning) {
        for (int frames : kPaceFrames) {
            const PlayRecord play = InBranch([&] { return PlayAtPace(session, order, frames); });
            Count(report, play);
            // Added on top of Count, so a play that gets stuck at some pace is in both `stuck` and
            // `paceLosses`.
            if (play.result != PlayClass::Win)
                report.paceLosses.push_back({Names(report, order), frames, play});
        }
    }
    // The seeds come from the level number and i alone, so each run gives the same plays the same
    // seeds.
    const auto firstSeed = static_cast<std::uint32_t>(report.level) * kSeedsPerLevel;
    for (int i = 0; i < depth.impatient; ++i) {
        const auto seed = firstSeed + static_cast<std::uint32_t>(i);
        Count(report, InBranch([&] { return PlayImpatiently(session, seed); }));
    }
}

// The engine's single instances are process-wide: one session at a time.
std::vector<int> CheckPlays(GameAssets& assets, LevelReport& report, const CheckDepth& depth) {
    LevelSession session(assets, report.level);
    session.WaitReady();
    report.pins = session.PinNames();
    const std::vector<std::vector<int>> winning =
        Answers(session, CountOrders(report, PlayAllOrders(session)));
    // The order counts are already in the report; the shortest win and the winning orders stay
    // empty.
    if (winning.empty())
        return {};
    report.shortestWin = Names(report, winning.front());
    // Filled in before the sweep, so a caller that turns the sweep off still gets them.
    for (const std::vector<int>& order : winning)
        report.winningOrders.push_back(Names(report, order));
    if (depth.sweep)
        Sweep(session, report, winning, depth);
    return winning.front();
}

void Check(GameAssets& assets, LevelReport& report, const CheckDepth& depth) {
    // The session inside CheckPlays has ended once this returns, which leaves room for the one
    // PlaysTheSame opens.
    const std::vector<int> shortest = CheckPlays(assets, report, depth);
    // With no winning order there is nothing to replay and `deterministic` stays true; the level
    // still does not pass, because its wins are 0.
    if (!shortest.empty())
        report.deterministic = PlaysTheSame(assets, report.level, shortest);
}

nlohmann::json PlaysJson(const std::vector<PlayRecord>& plays) {
    // Starts as an array so that an empty list is written as [] and not as null.
    nlohmann::json rows = nlohmann::json::array();
    for (const PlayRecord& play : plays)
        rows.push_back(ToJson(play));
    return rows;
}

std::vector<PlayRecord> PlaysFromJson(const nlohmann::json& rows) {
    std::vector<PlayRecord> plays;
    for (const nlohmann::json& row : rows)
        plays.push_back(PlayFromJson(row));
    return plays;
}

} // namespace

LevelReport CheckLevel(GameAssets& assets, int level, const CheckDepth& depth) {
    const auto start = std::chrono::steady_clock::now();
    LevelReport report;
    // Set before the try, so a report with an error still tells its level.
    report.level = level;
    try {
        Check(assets, report, depth);
    } catch (const std::exception& e) {
        // What Check had filled in before the exception stays in the report beside the error.
        report.error = e.what();
    }
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

nlohmann::json ToJson(const LevelReport& report) {
    // Counts are stored under the class's name, not its position; FromJson looks them up by the
    // same names.
    nlohmann::json plays = nlohmann::json::object();
    for (int i = 0; i < static_cast<int>(report.plays.size()); ++i)
        plays[ToString(static_cast<PlayClass>(i))] = report.plays[static_cast<size_t>(i)];
    nlohmann::json losses = nlohmann::json::array();
    for (const PaceLoss& loss : report.paceLosses)
        losses.push_back(
            {{"order", loss.order}, {"frames", loss.frames}, {"play", ToJson(loss.play)}});
    return {{"level", report.level},
            {"error", report.error},
            {"pins", report.pins},
            {"orders", report.orders},
            {"wins", report.wins},
            {"fails", report.fails},
            {"undecided", report.undecided},
            {"shortestWin", report.shortestWin},
            {"winningOrders", report.winningOrders},
            {"deterministic", report.deterministic},
            {"plays", plays},
            {"paceLosses", losses},
            {"stuck", PlaysJson(report.stuck)},
            {"passThenFail", PlaysJson(report.passThenFail)},
            {"seconds", report.seconds}};
}

// The counterpart of ToJson: a key missing from the row throws, so a field added to one has to be
// added to the other.
LevelReport FromJson(const nlohmann::json& row) {
    LevelReport report;
    report.level = row.at("level").get<int>();
    report.error = row.at("error").get<std::string>();
    report.pins = row.at("pins").get<std::vector<std::string>>();
    report.orders = row.at("orders").get<long long>();
    report.wins = row.at("wins").get<long long>();
    report.fails = row.at("fails").get<long long>();
    report.undecided = row.at("undecided").get<long long>();
    report.shortestWin = row.at("shortestWin").get<std::vector<std::string>>();
    report.winningOrders = row.at("winningOrders").get<std::vector<std::vector<std::string>>>();
    report.deterministic = row.at("deterministic").get<bool>();
    for (int i = 0; i < static_cast<int>(report.plays.size()); ++i)
        report.plays[static_cast<size_t>(i)] =
            row.at("plays").at(ToString(static_cast<PlayClass>(i))).get<int>();
    for (const nlohmann::json& loss : row.at("paceLosses"))
        report.paceLosses.push_back({loss.at("order").get<std::vector<std::string>>(),
                                     loss.at("frames").get<int>(), PlayFromJson(loss.at("play"))});
    report.stuck = PlaysFromJson(row.at("stuck"));
    report.passThenFail = PlaysFromJson(row.at("passThenFail"));
    report.seconds = row.at("seconds").get<double>();
    return report;
}

} // namespace gp
