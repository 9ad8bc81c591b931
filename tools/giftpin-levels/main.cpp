// giftpin-levels: proves every level by playing it headless in the real game scene.

#include "HintsCommand.h"
#include "LevelCheck.h"
#include "LevelFiles.h"
#include "LevelSession.h"
#include "app/GameAssets.h"
#include "app/GameContent.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Runs the command named by the first argument and turns what it returns or throws into the exit
// code. A check resolves its options and level list, then either plays the levels in this process
// or starts this same program once per level with the row command. Such a child leaves its report
// as a JSON file, which the parent reads back after the child has ended. Reports return to the
// order the levels were asked for before they are printed, written as JSON and summed up.
extern char** environ;

namespace gp {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: giftpin-levels check [N ...] [-j JOBS] [--json FILE|-] [--no-sweep] [--content DIR]\n"
    "       giftpin-levels shot N FILE [--content DIR]\n"
    "       giftpin-levels hints [--check] [-j JOBS] [--content DIR]\n";

// Frames the scene runs before its picture is taken.
constexpr int kShotFrames = 90;

// Shared by check, row and shot; each reads words in its own way, as level numbers or as a level
// and a file.
struct Options {
    std::vector<std::string> words; ///< what is not an option
    // 0 means not given; ParseNumber refuses 0, so no argument can produce it.
    int jobs = 0;
    // Empty writes no JSON, and "-" means standard output.
    fs::path json;
    fs::path content; ///< empty: the game's own content folder
    CheckDepth depth;
};

// Accepts the text only if stoi consumed all of it: "12x" gives 12 but uses 2 of 3 characters, so
// it is refused. The exception type matters, because main answers invalid_argument with the usage
// text and exit code 2.
int ParseNumber(const std::string& text, const char* what) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        // Covers text with no number and numbers too big for int. Empty text passes the length
        // test below with 0 == 0, but value is still 0 and fails the range test.
        used = 0;
    }
    if (used != text.size() || value < 1)
        throw std::invalid_argument(std::string(what) + " must be a whole number from 1, not \"" +
                                    text + "\"");
    return value;
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Checked before any branch runs, so that the ++i in the branches below cannot step past
        // the end of args.
        const bool takesValue = arg == "-j" || arg == "--json" || arg == "--content";
        if (takesValue && i + 1 >= args.size())
            throw std::invalid_argument(arg + " needs a value");
        if (arg == "-j")
            options.jobs = ParseNumber(args[++i], "-j");
        else if (arg.starts_with("-j"))
            options.jobs = ParseNumber(arg.substr(2), "-j");
        else if (arg == "--json")
            options.json = args[++i];
        else if (arg == "--content")
            options.content = args[++i];
        else if (arg == "--no-sweep")
            options.depth.sweep = false;
        else if (arg.starts_with("-") && arg != "-")
            throw std::invalid_argument("unknown option \"" + arg + "\"");
        else
            options.words.push_back(arg);
    }
    // Settled here so that later code, including the child processes, gets a real folder and never
    // an empty path.
    if (options.content.empty())
        options.content = GameContentFolder();
    if (!fs::is_directory(options.content / "levels"))
        throw std::invalid_argument("--content " + options.content.string() +
                                    ": no levels folder there");
    return options;
}

// Named levels win over the shipped ones. One bad word stops the whole run before any level is
// played.
std::vector<int> Levels(const Options& options) {
    std::vector<int> levels;
    for (const std::string& word : options.words)
        levels.push_back(ParseNumber(word, "a level"));
    if (!levels.empty())
        return levels;
    return ShippedLevels(options.content);
}

// Levels with more pins have many more orders to play: starting them first keeps every core
// busy to the end.
std::vector<int> LongestFirst(std::vector<int> levels, const fs::path& content) {
    std::map<int, std::uintmax_t> weight;
    for (int level : levels) {
        std::error_code ignored;
        const fs::path file = content / "levels" / ("level" + std::to_string(level) + ".json");
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The quotes are part of each search text, so "ActionPin" is not counted a second time as
        // "Pin".
        size_t pins = 0;
        for (const char* kind : {"\"Pin\"", "\"ActionPin\"", "\"SlidePin\"", "\"SlideActionPin\""})
            for (size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1))
                ++pins;
        // Pin count decides and file size breaks ties: 3 pins in 2500 bytes weigh 3002500, more
        // than 2 pins in any size of file. The remainder keeps size below the worth of one pin.
        // The error_code overload keeps an unreadable file from throwing here.
        weight[level] = pins * 1000000 + fs::file_size(file, ignored) % 1000000;
    }
    // Stable, so levels of equal weight keep the order they came in.
    std::stable_sort(levels.begin(), levels.end(),
                     [&](int a, int b) { return weight[a] > weight[b]; });
    return levels;
}

// One child process a level: the engine keeps its registries in process-wide state.
pid_t SpawnRow(int level, const fs::path& out, const Options& options) {
    // The link names the running binary itself, so the child is the same program whatever the
    // current folder or PATH.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self,         "row",       std::to_string(level),
                                     out.string(), "--content", options.content.string()};
    if (!options.depth.sweep)
        args.push_back("--no-sweep");
    // These pointers reach into the strings of args, so args must be complete before this loop; a
    // later push_back could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + self);
    return pid;
}

// A readable report counts whatever the exit status was. The status is used only when there is
// none, so that a crash in one level becomes that level's error and the others go on.
LevelReport ReadRow(int level, const fs::path& file, int status) {
    std::ifstream in(file);
    nlohmann::json row;
    if (in && (in >> row))
        return FromJson(row);
    LevelReport report;
    report.level = level;
    report.error = WIFSIGNALED(status)
                       ? "the checking process died of signal " + std::to_string(WTERMSIG(status))
                       : "the checking process ended with status " +
                             std::to_string(WEXITSTATUS(status)) + " and no report";
    return report;
}

std::vector<LevelReport> CheckInProcesses(const std::vector<int>& levels, const Options& options,
                                          int jobs) {
    // mkdtemp replaces the six X characters in place, so after the call pattern holds the name of
    // the new folder.
    std::string pattern = (fs::temp_directory_path() / "giftpin-levels-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for the reports");
    const fs::path dir = pattern;
    // Used only to decide the starting order; the reports follow levels instead.
    const std::vector<int> queue = LongestFirst(levels, options.content);
    std::map<pid_t, int> running;
    std::map<int, LevelReport> done;
    size_t next = 0;
    // Fills the free places, then waits for one child to end. With 5 levels and 2 jobs, two start
    // at once and the third starts when either ends. The loop goes on after the queue is empty
    // until the last child is collected.
    while (next < queue.size() || !running.empty()) {
        while (next < queue.size() && static_cast<int>(running.size()) < jobs) {
            const int level = queue[next++];
            running[SpawnRow(level, dir / (std::to_string(level) + ".json"), options)] = level;
        }
        int status = 0;
        // Waits for whichever child ends first. Its report is read only after this, when the child
        // can no longer be writing it.
        const pid_t pid = ::waitpid(-1, &status, 0);
        const auto found = running.find(pid);
        if (found == running.end())
            continue;
        const int level = found->second;
        running.erase(found);
        done[level] = ReadRow(level, dir / (std::to_string(level) + ".json"), status);
    }
    fs::remove_all(dir);
    // Children end in any order, so the results are looked up by level to restore the order asked
    // for.
    std::vector<LevelReport> reports;
    for (int level : levels)
        reports.push_back(done[level]);
    return reports;
}

// The separator goes in only once there is text before it: "a" and "b" with " > " give "a > b",
// and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : separator) + name;
    return text;
}

// Header and rows use the same column widths, so a change to one needs the same change in the
// other. The sweep columns are left out of both when no sweep was played.
void PrintTable(std::FILE* out, const std::vector<LevelReport>& reports, bool sweep) {
    std::fprintf(out, "%-6s %4s %6s %5s %5s %9s", "level", "pins", "orders", "wins", "fails",
                 "undecided");
    if (sweep)
        std::fprintf(out, "  %5s %5s %7s %5s %5s", "win", "fail", "waiting", "stuck", "p>f");
    std::fprintf(out, " %6s  %s\n", "secs", "shortest winning order");
    for (const LevelReport& r : reports) {
        // A level with an error has no counts worth showing, so its row carries the message
        // instead.
        if (!r.error.empty()) {
            std::fprintf(out, "%-6d error: %s\n", r.level, r.error.c_str());
            continue;
        }
        std::fprintf(out, "%-6d %4zu %6lld %5lld %5lld %9lld", r.level, r.pins.size(), r.orders,
                     r.wins, r.fails, r.undecided);
        if (sweep)
            std::fprintf(out, "  %5d %5d %7d %5d %5d", r.Plays(PlayClass::Win),
                         r.Plays(PlayClass::Fail), r.Plays(PlayClass::Waiting),
                         r.Plays(PlayClass::Stuck), r.Plays(PlayClass::PassThenFail));
        // The joined string is a temporary that lives until the fprintf call is over, which is
        // long enough for c_str().
        std::fprintf(out, " %6.1f  %s\n", r.seconds,
                     r.wins ? Joined(r.shortestWin, " > ").c_str() : "(none)");
    }
}

void PrintScript(std::FILE* out, const LevelReport& r, const PlayRecord& play) {
    std::fprintf(out, "  script (%s):\n", play.label.c_str());
    const std::string script = play.Script(r.level);
    size_t start = 0;
    // Each pass prints up to the next newline, and start must move before the next find uses it.
    // Text after the last newline is not printed, so the script's final line needs one.
    for (size_t end = script.find('\n'); end != std::string::npos;
         start = end + 1, end = script.find('\n', start))
        std::fprintf(out, "    %s\n", script.substr(start, end - start).c_str());
}

// The load error, no win and uneven replay exclude one another, in that order, while the three
// lists below add a message for each play. The result is the exit code of check.
int Summarise(std::FILE* out, const std::vector<LevelReport>& reports, double seconds) {
    int failed = 0;
    for (const LevelReport& r : reports) {
        if (!r.error.empty())
            std::fprintf(out, "FAIL level %d does not load: %s\n", r.level, r.error.c_str());
        else if (r.wins == 0)
            std::fprintf(out, "FAIL level %d: no order of its pins wins\n", r.level);
        else if (!r.deterministic)
            std::fprintf(out,
                         "FAIL level %d: its winning order ends differently when played again\n",
                         r.level);
        for (const PaceLoss& loss : r.paceLosses) {
            std::fprintf(out, "FAIL level %d: %s ends in %s with %d frames between taps\n", r.level,
                         Joined(loss.order, " > ").c_str(), ToString(loss.play.result),
                         loss.frames);
            PrintScript(out, r, loss.play);
        }
        for (const PlayRecord& play : r.stuck) {
            std::fprintf(out, "FAIL level %d: a play leaves the player stuck\n", r.level);
            PrintScript(out, r, play);
        }
        for (const PlayRecord& play : r.passThenFail) {
            std::fprintf(out, "FAIL level %d: a play fails after its pass panel\n", r.level);
            PrintScript(out, r, play);
        }
        // Counts levels, not messages: a level with three FAIL messages adds 1.
        failed += r.Passes() ? 0 : 1;
    }
    std::fprintf(out, "%zu levels checked in %.1f s: %d failed\n", reports.size(), seconds, failed);
    return failed == 0 ? 0 : 1;
}

// Writes one JSON object per line, not one array, so the output can be read line by line.
void WriteJson(const fs::path& file, const std::vector<LevelReport>& reports) {
    std::string lines;
    for (const LevelReport& r : reports)
        lines += ToJson(r).dump() + "\n";
    if (file == "-") {
        std::fputs(lines.c_str(), stdout);
        return;
    }
    std::ofstream out(file);
    if (!(out << lines))
        throw std::runtime_error("cannot write " + file.string());
}

int Check(const std::vector<std::string>& args) {
    const Options options = ParseOptions(args);
    const std::vector<int> levels = Levels(options);
    // Without -j, the number of usable cores sets how many children run at once.
    const int jobs = options.jobs ? options.jobs : UsableCores();
    const auto start = std::chrono::steady_clock::now();
    std::vector<LevelReport> reports;
    // A single job or a single level gains nothing from children, so the work stays here and the
    // levels share one GameAssets.
    if (jobs == 1 || levels.size() == 1) {
        GameAssets assets(options.content, true);
        for (int level : levels)
            reports.push_back(CheckLevel(assets, level, options.depth));
    } else {
        reports = CheckInProcesses(levels, options, jobs);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With the rows on standard output, people read the table on the error stream.
    std::FILE* text = options.json == "-" ? stderr : stdout;
    PrintTable(text, reports, options.depth.sweep);
    // Comes before the summary, so a file that cannot be written ends the run with exit code 1 and
    // no summary.
    if (!options.json.empty())
        WriteJson(options.json, reports);
    return Summarise(text, reports, seconds);
}

// The child's side of SpawnRow: the two words are the level and the report file.
int Row(const std::vector<std::string>& args) {
    const Options options = ParseOptions(args);
    if (options.words.size() != 2)
        throw std::invalid_argument("row needs a level and a file");
    GameAssets assets(options.content, true);
    const LevelReport report =
        CheckLevel(assets, ParseNumber(options.words[0], "a level"), options.depth);
    std::ofstream out(options.words[1]);
    out << ToJson(report).dump() << "\n";
    // Tells only whether the report was written. A level that fails its check still gives 0 here,
    // because the verdict travels inside the report.
    return out ? 0 : 1;
}

int Shot(const std::vector<std::string>& args) {
    const Options options = ParseOptions(args);
    if (options.words.size() != 2)
        throw std::invalid_argument("shot needs a level and a PNG file");
    GameAssets assets(options.content, true);
    LevelSession session(assets, ParseNumber(options.words[0], "the level"));
    // The picture shows the scene after these frames, not its first one.
    session.Frames(kShotFrames);
    session.Shot(options.words[1]);
    std::printf("giftpin-levels: wrote %s\n", options.words[1].c_str());
    return 0;
}

} // namespace
} // namespace gp

int main(int argc, char** argv) {
    // Skips the program name and the command. The min keeps the start within argv when no command
    // is given, which leaves args empty.
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "check")
            return gp::Check(args);
        if (command == "row")
            return gp::Row(args);
        if (command == "shot")
            return gp::Shot(args);
        if (command == "hints")
            return gp::Hints(args);
        // An unknown or absent command gets the usage text and exit code 2, the same code as bad
        // arguments.
        std::fputs(gp::kUsage, stderr);
        return 2;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "giftpin-levels: %s\n%s", e.what(), gp::kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "giftpin-levels: %s\n", e.what());
        return 1;
    }
}
