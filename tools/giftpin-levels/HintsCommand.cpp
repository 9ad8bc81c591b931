/*
 * Plays each level's pin orders and either writes the winning ones to hints.json or compares them
 * with it. The assets are loaded once, before any copy is forked, so each level's copy inherits
 * them and only has to play. A copy hands its result back as a JSON row in a temporary file, and
 * the parent gathers the rows into one book keyed by level number. A level that fails gives an
 * error row instead, which lets the other levels finish but keeps the book from being written or
 * compared.
 */
#include "HintsCommand.h"

#include "LevelCheck.h"
#include "LevelFiles.h"
#include "LevelOrders.h"
#include "LevelSession.h"
#include "app/GameAssets.h"
#include "app/GameContent.h"
#include "play/HintBook.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace gp {

namespace {

namespace fs = std::filesystem;

struct HintOptions {
    bool check = false;
    // 0 means no -j was given; Hints then uses UsableCores().
    int jobs = 0;
    fs::path content = GameContentFolder();
};

int Jobs(const std::string& value) {
    // std::stoi alone would accept "+4" or "4x", so only digits pass. Four of them at most keeps
    // the value within 9999, far from overflow.
    const bool digits =
        !value.empty() && value.size() <= 4 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(value) < 1)
        throw std::invalid_argument("-j must be a whole number from 1, not \"" + value + "\"");
    return std::stoi(value);
}

HintOptions ParseHintOptions(const std::vector<std::string>& args) {
    HintOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Keeps the args[++i] below in range. The exact "-j" is matched before the "-j" prefix, so
        // "-j 8" and "-j8" both give 8; the other way round, "-j 8" would hand Jobs an empty
        // string.
        if ((arg == "-j" || arg == "--content") && i + 1 >= args.size())
            throw std::invalid_argument(arg + " needs a value");
        if (arg == "--check")
            options.check = true;
        else if (arg == "--content")
            options.content = args[++i];
        else if (arg == "-j")
            options.jobs = Jobs(args[++i]);
        else if (arg.starts_with("-j"))
            options.jobs = Jobs(arg.substr(2));
        else
            throw std::invalid_argument("hints takes no \"" + arg + "\": it writes every level");
    }
    if (!fs::is_directory(options.content / "levels"))
        throw std::invalid_argument("--content " + options.content.string() +
                                    ": no levels folder there");
    return options;
}

// Turns pin indices into names: pins {a, b, c} with order {2, 0} give {c, a}. An index outside the
// pins throws.
std::vector<std::string> Names(const std::vector<std::string>& pins,
                               const std::vector<int>& order) {
    std::vector<std::string> names;
    for (int pin : order)
        names.push_back(pins.at(static_cast<size_t>(pin)));
    return names;
}

// A hint names the pin to pull, so every pin of a level needs a name of its own.
void RequireDistinctNames(int level, const std::vector<std::string>& pins) {
    std::set<std::string> seen;
    for (const std::string& pin : pins)
        if (!seen.insert(pin).second)
            throw std::runtime_error("level " + std::to_string(level) + ": two pins are named \"" +
                                     pin + "\"; a hint names the pin to pull");
}

// The checker's answers (winning orders with only the taps they need), and the orders that won
// as every order of the pins was played, taps that changed nothing included.
HintBook::Orders ProvenOrders(GameAssets& assets, int level) {
    // Declared outside the block so they outlive the session, which has to be gone before
    // CheckLevel opens its own.
    std::vector<std::string> pins;
    std::vector<OrderPlay> plays;
    {
        // The engine's single instances are process-wide: one session at a time.
        LevelSession session(assets, level);
        // PlayAllOrders must start at the moment the pins take taps.
        session.WaitReady();
        pins = session.PinNames();
        plays = PlayAllOrders(session);
    }
    RequireDistinctNames(level, pins);
    CheckDepth depth;
    // The winning orders are filled in before the sweep and don't depend on it, so its many plays
    // are left out.
    depth.sweep = false;
    const LevelReport report = CheckLevel(assets, level, depth);
    // CheckLevel reports an exception as text instead of letting it through, so a failure shows
    // only here.
    if (!report.error.empty())
        throw std::runtime_error("level " + std::to_string(level) + ": " + report.error);
    if (report.winningOrders.empty())
        throw std::runtime_error("level " + std::to_string(level) + ": no order of its pins wins");
    HintBook::Orders orders{report.winningOrders, {}};
    for (const OrderPlay& play : plays) {
        if (play.outcome != Outcome::Won)
            continue;
        // If pin A wins alone and B changes nothing, the play B, A gives {B, A}. The answers hold
        // {A}, so {B, A} goes to alsoWon, while the play that tapped just A is already known and
        // is skipped.
        HintBook::Order order = Names(pins, play.tapped);
        const auto known = [&](const std::vector<HintBook::Order>& list) {
            return std::find(list.begin(), list.end(), order) != list.end();
        };
        // `known` reads `order` by reference, so the move has to come after both look-ups.
        if (!known(orders.answers) && !known(orders.alsoWon))
            orders.alsoWon.push_back(std::move(order));
    }
    return orders;
}

nlohmann::json ToJson(const HintBook::Orders& orders) {
    return {{"answers", orders.answers}, {"alsoWon", orders.alsoWon}};
}

// Reads back what ToJson wrote in the level's copy; the keys of the two must stay the same. A
// missing key throws.
HintBook::Orders OrdersFromJson(const nlohmann::json& row) {
    return {row.at("answers").get<std::vector<HintBook::Order>>(),
            row.at("alsoWon").get<std::vector<HintBook::Order>>()};
}

// Runs `work` for each level in a forked copy of this process, `jobs` copies at a time, each
// from this process's state (the content and sounds already loaded). A copy ends without
// running destructors: nothing of this process is its to tear down.
std::map<int, nlohmann::json> InCopies(const std::vector<int>& levels, int jobs,
                                       const std::function<nlohmann::json(int)>& work) {
    // mkdtemp replaces the X's in this string, which then holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "giftpin-hints-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for the levels' orders");
    const fs::path dir = pattern;
    // One file per level, so copies running at once don't write over each other. Parent and copy
    // build the same path.
    const auto file = [&](int level) { return dir / (std::to_string(level) + ".json"); };
    std::map<pid_t, int> running;
    std::map<int, nlohmann::json> done;
    size_t next = 0;
    // Goes on until no level is waiting and no copy is running. With 2 jobs and levels 1, 2, 3, it
    // forks 1 and 2, waits for either to end, then forks 3. `jobs` must be at least 1, or no copy
    // would start and the loop would not end.
    while (next < levels.size() || !running.empty()) {
        while (next < levels.size() && static_cast<int>(running.size()) < jobs) {
            const int level = levels[next++];
            // Output still in the buffers would be copied by the fork and printed twice, once by
            // each process.
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid < 0)
                throw std::runtime_error("cannot start a copy for level " + std::to_string(level));
            if (pid == 0) {
                nlohmann::json row;
                // An exception that left this block would unwind the copy into the parent's
                // callers, so it becomes an error row instead.
                try {
                    row = work(level);
                } catch (const std::exception& e) {
                    row = {{"error", e.what()}};
                }
                // The unnamed stream is destroyed at the end of this statement, which writes the
                // row out and closes the file. _exit would not do that for a stream still open.
                std::ofstream(file(level)) << row.dump();
                // _exit skips the usual flush, so anything `work` printed is pushed out by hand.
                std::fflush(nullptr);
                ::_exit(0);
            }
            running[pid] = level;
        }
        int status = 0;
        // Waits for whichever copy ends first, so a slow level holds up just its own slot.
        const pid_t pid = ::waitpid(-1, &status, 0);
        const auto found = running.find(pid);
        if (found == running.end())
            continue;
        const int level = found->second;
        running.erase(found);
        std::ifstream in(file(level));
        nlohmann::json row;
        // A copy that died before writing leaves no file, so `in` tests false. The status is the
        // raw one from waitpid: 9 for a copy killed by signal 9, 256 for exit code 1.
        if (!(in && (in >> row)))
            row = {{"error", "level " + std::to_string(level) + ": its copy ended (status " +
                                 std::to_string(status) + ") without the orders"}};
        // Keyed by level, so the results come out in level order whatever order the copies
        // finished in.
        done[level] = row;
    }
    fs::remove_all(dir);
    return done;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Reading through rdbuf leaves the state of `in` as opening the file set it, so a file that
    // can't be opened gives an empty text, as an empty file does.
    return in ? text.str() : "";
}

// The levels whose orders differ between the file on disk and the book made now.
std::string Differences(const fs::path& file, const HintBook& made) {
    HintBook stored;
    try {
        stored = HintBook::Read(file);
    } catch (const std::exception& e) {
        return e.what();
    }
    std::vector<int> differ;
    // The union of both sides, in ascending order, so a level held by just one of them is also
    // reported. Stored levels 1, 2 against made levels 2, 3, with equal orders for 2, give "levels
    // 1, 3".
    std::set<int> numbers;
    for (const auto& [number, orders] : made.levels)
        numbers.insert(number);
    for (const auto& [number, orders] : stored.levels)
        numbers.insert(number);
    for (int number : numbers) {
        const HintBook::Orders* was = stored.Find(number);
        const HintBook::Orders* is = made.Find(number);
        if (!was || !is || !(*was == *is))
            differ.push_back(number);
    }
    // The orders all match though the texts did not, so the difference is in how the file is
    // written.
    if (differ.empty())
        return "its layout";
    std::string levels = differ.size() == 1 ? "level" : "levels";
    for (size_t i = 0; i < differ.size(); ++i)
        levels += (i == 0 ? " " : ", ") + std::to_string(differ[i]);
    return levels;
}

} // namespace

int Hints(const std::vector<std::string>& args) {
    const HintOptions options = ParseHintOptions(args);
    const std::vector<int> levels = ShippedLevels(options.content);
    GameAssets assets(options.content, true);
    const std::map<int, nlohmann::json> rows =
        InCopies(levels, options.jobs ? options.jobs : UsableCores(),
                 [&](int level) { return ToJson(ProvenOrders(assets, level)); });
    HintBook book;
    // Failures are counted, not returned at once, so one run names every level that failed.
    int failed = 0;
    for (const auto& [level, row] : rows) {
        if (row.contains("error")) {
            std::fprintf(stderr, "giftpin-levels hints: %s\n",
                         row["error"].get<std::string>().c_str());
            ++failed;
            continue;
        }
        book.levels[level] = OrdersFromJson(row);
    }
    // Leaves before hints.json is opened for writing, so a failed run keeps the old file whole.
    if (failed)
        return 1;
    const fs::path file = options.content / "hints.json";
    // The check and the write use this same text, so the comparison is byte for byte and a
    // hand-edited layout counts as stale.
    const std::string text = book.Text();
    if (options.check) {
        if (ReadText(file) == text) {
            std::printf("%s: the winning orders of all %zu levels, up to date\n",
                        file.string().c_str(), book.levels.size());
            return 0;
        }
        std::printf("FAIL %s is stale (%s): run giftpin-levels hints and commit the file\n",
                    file.string().c_str(), Differences(file, book).c_str());
        return 1;
    }
    std::ofstream out(file);
    // A file that could not be opened makes the insertion fail too, so one test covers both.
    if (!(out << text))
        throw std::runtime_error("cannot write " + file.string());
    std::printf("giftpin-levels: wrote the winning orders of %zu levels to %s\n",
                book.levels.size(), file.string().c_str());
    return 0;
}

} // namespace gp
