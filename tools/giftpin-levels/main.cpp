// giftpin-levels: proves every level by playing it headless in the real game scene.

#include "LevelCheck.h"
#include "LevelPlayer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace gp {
namespace {

namespace fs = std::filesystem;

const char* const kUsage = "usage: giftpin-levels check [N ...] [-j JOBS] [--json FILE]\n"
                           "       giftpin-levels shot N FILE\n";

struct CheckOptions {
    std::vector<int> levels;
    int jobs = 0;
    fs::path json;
};

int ParseNumber(const std::string& text, const char* what) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value < 1)
        throw std::invalid_argument(std::string(what) + " must be a whole number from 1, not \"" +
                                    text + "\"");
    return value;
}

CheckOptions ParseCheck(const std::vector<std::string>& args) {
    CheckOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "-j" || arg == "--json") && i + 1 >= args.size())
            throw std::invalid_argument(arg + " needs a value");
        if (arg == "-j")
            options.jobs = ParseNumber(args[++i], "-j");
        else if (arg.starts_with("-j"))
            options.jobs = ParseNumber(arg.substr(2), "-j");
        else if (arg == "--json")
            options.json = args[++i];
        else
            options.levels.push_back(ParseNumber(arg, "a level"));
    }
    return options;
}

std::vector<int> AllLevels() {
    const std::regex name("level([0-9]+)\\.json");
    std::vector<int> levels;
    for (const auto& entry : fs::directory_iterator(fs::path(GIFTPIN_CONTENT_DIR) / "levels")) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, match, name))
            levels.push_back(std::stoi(match[1]));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// One child process a level: the engine keeps its registries in process-wide state.
pid_t SpawnRow(int level, const fs::path& out) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "row", std::to_string(level), out.string()};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + self);
    return pid;
}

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

std::vector<LevelReport> CheckInProcesses(const std::vector<int>& levels, int jobs) {
    std::string pattern = (fs::temp_directory_path() / "giftpin-levels-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder for the reports");
    const fs::path dir = pattern;
    std::map<pid_t, int> running;
    std::map<int, LevelReport> done;
    size_t next = 0;
    while (next < levels.size() || !running.empty()) {
        while (next < levels.size() && static_cast<int>(running.size()) < jobs) {
            const int level = levels[next++];
            running[SpawnRow(level, dir / (std::to_string(level) + ".json"))] = level;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        const auto found = running.find(pid);
        if (found == running.end())
            continue;
        const int level = found->second;
        running.erase(found);
        done[level] = ReadRow(level, dir / (std::to_string(level) + ".json"), status);
    }
    fs::remove_all(dir);
    std::vector<LevelReport> reports;
    for (int level : levels)
        reports.push_back(done[level]);
    return reports;
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : separator) + name;
    return text;
}

void PrintTable(const std::vector<LevelReport>& reports) {
    std::printf("%-6s %4s %6s %5s %5s %9s %6s  %s\n", "level", "pins", "orders", "wins", "fails",
                "undecided", "secs", "shortest winning order");
    for (const LevelReport& r : reports) {
        if (!r.error.empty()) {
            std::printf("%-6d error: %s\n", r.level, r.error.c_str());
            continue;
        }
        std::printf("%-6d %4zu %6d %5d %5d %9d %6.1f  %s\n", r.level, r.pins.size(), r.orders,
                    r.wins, r.fails, r.undecided, r.seconds,
                    r.wins ? Joined(r.shortestWin, " > ").c_str() : "(none)");
    }
}

int Summarise(const std::vector<LevelReport>& reports, double seconds) {
    int failed = 0;
    for (const LevelReport& r : reports) {
        if (!r.error.empty())
            std::printf("FAIL level %d does not load: %s\n", r.level, r.error.c_str());
        else if (r.wins == 0)
            std::printf("FAIL level %d: no order of its pins wins\n", r.level);
        else if (!r.deterministic)
            std::printf("FAIL level %d: its winning order ends differently when played again\n",
                        r.level);
        if (r.error.empty() && r.wins > 0 && !r.robust)
            std::printf("note level %d: its winning order does not win with each tap 3 frames "
                        "earlier or later\n",
                        r.level);
        failed += r.Passes() ? 0 : 1;
    }
    std::printf("%zu levels checked in %.1f s: %d failed\n", reports.size(), seconds, failed);
    return failed == 0 ? 0 : 1;
}

int Check(const std::vector<std::string>& args) {
    CheckOptions options = ParseCheck(args);
    if (options.levels.empty())
        options.levels = AllLevels();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int jobs = options.jobs ? options.jobs : cores;
    const auto start = std::chrono::steady_clock::now();
    std::vector<LevelReport> reports;
    if (jobs == 1 || options.levels.size() == 1) {
        LevelPlayer player;
        for (int level : options.levels)
            reports.push_back(CheckLevel(player, level));
    } else {
        reports = CheckInProcesses(options.levels, jobs);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintTable(reports);
    if (!options.json.empty()) {
        nlohmann::json rows = nlohmann::json::array();
        for (const LevelReport& r : reports)
            rows.push_back(ToJson(r));
        std::ofstream out(options.json);
        if (!(out << rows.dump(2) << "\n"))
            throw std::runtime_error("cannot write " + options.json.string());
    }
    return Summarise(reports, seconds);
}

int Row(const std::vector<std::string>& args) {
    if (args.size() != 2)
        throw std::invalid_argument("row needs a level and a file");
    LevelPlayer player;
    const LevelReport report = CheckLevel(player, ParseNumber(args[0], "a level"));
    std::ofstream out(args[1]);
    out << ToJson(report).dump() << "\n";
    return out ? 0 : 1;
}

int Shot(const std::vector<std::string>& args) {
    if (args.size() != 2)
        throw std::invalid_argument("shot needs a level and a PNG file");
    LevelPlayer player;
    player.Shot(ParseNumber(args[0], "the level"), args[1]);
    std::printf("giftpin-levels: wrote %s\n", args[1].c_str());
    return 0;
}

} // namespace
} // namespace gp

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "check")
            return gp::Check(args);
        if (command == "row")
            return gp::Row(args);
        if (command == "shot")
            return gp::Shot(args);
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
