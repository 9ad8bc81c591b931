// A child process writes progress the way the game does, one Flush a frame, and is killed with
// SIGKILL at a random moment, hundreds of times over one store.

#include "platform/core/Prefs.h"

#include "platform/core/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace gp {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 300;
// A few frames' worth of writes after the child's first save.
constexpr int kMostMicroseconds = 3000;

void Report(int fd, int32_t value) {
    if (::write(fd, &value, sizeof value) != sizeof value)
        ::_exit(1);
}

// The child's frames: every key of the store moves on together. It reports -value as a write
// begins and value once it is saved. It never returns; the parent kills it.
[[noreturn]] void WriteForever(const fs::path& folder, int reportFd) {
    Prefs prefs(folder);
    int32_t value = prefs.GetInt("LastLevel", 0);
    for (;;) {
        ++value;
        prefs.SetInt("LastLevel", value);
        prefs.SetInt("LastLevel_R", value % 74 + 1);
        prefs.SetInt("FirstTime", value % 2);
        Report(reportFd, -value);
        prefs.Flush();
        Report(reportFd, value);
    }
}

struct Reports {
    int32_t saved = 0;    ///< the last value reported saved
    bool inWrite = false; ///< the child was killed between a write's start and its end
};

// Reads until the child's first save, so every kill finds an old value to keep.
Reports FirstSave(int fd) {
    Reports reports;
    for (int32_t next = 0; reports.saved <= 0 && ::read(fd, &next, sizeof next) == sizeof next;)
        reports.saved = next;
    return reports;
}

Reports Rest(int fd, Reports reports) {
    for (int32_t next = 0; ::read(fd, &next, sizeof next) == sizeof next;) {
        reports.inWrite = next < 0;
        if (next > 0)
            reports.saved = next;
    }
    return reports;
}

TEST(PrefsKill, AKilledWriteLeavesEveryValueAsItWasOrAsItWasBeingWritten) {
    std::string pattern = (fs::temp_directory_path() / "giftpin-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    std::vector<std::string> warnings;
    Trace::SetListener([&](const nlohmann::json& event) {
        if (event["ev"] == "log" && event["level"] != "info")
            warnings.push_back(event["msg"]);
    });

    std::mt19937 random(17);
    std::uniform_int_distribution<int> delay(0, kMostMicroseconds);
    int32_t stored = 0;
    int inWrite = 0;
    std::vector<std::string> losses;
    for (int kill = 0; kill < kKills; ++kill) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            WriteForever(folder, report[1]);
        }
        ::close(report[1]);
        const Reports first = FirstSave(report[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const Reports reports = Rest(report[0], first);
        ::close(report[0]);
        const int32_t saved = reports.saved;
        inWrite += reports.inWrite ? 1 : 0;

        const Prefs after(folder);
        const int32_t value = after.GetInt("LastLevel", 0);
        // The old value is the last one reported saved; the new one is the one being written.
        const bool oldOrNew = value == saved || value == saved + 1;
        const bool together = after.GetInt("LastLevel_R", 1) == (value == 0 ? 1 : value % 74 + 1) &&
                              after.GetInt("FirstTime", 0) == value % 2;
        if (!oldOrNew || !together)
            losses.push_back("kill " + std::to_string(kill) + ": saved " + std::to_string(saved) +
                             ", found " + std::to_string(value));
        stored = value;
    }
    Trace::SetListener(nullptr);
    fs::remove_all(folder);

    EXPECT_EQ(losses, std::vector<std::string>{});
    EXPECT_EQ(warnings, std::vector<std::string>{}) << "no file was ever damaged";
    EXPECT_GT(inWrite, kKills / 10) << "kills land inside writes";
    EXPECT_GT(stored, kKills) << "progress went on across the kills";
    std::printf("kill test: %d kills, %d inside a write, %zu losses, %d saves in all\n", kKills,
                inWrite, losses.size(), stored);
}

} // namespace
} // namespace gp
