// The game program as a player's system starts it: installed away from the source tree, asked
// for its version, pointed at a content folder.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace gp {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = GIFTPIN_CONTENT_DIR;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A scratch folder beside the built program, so a hard link to it stays on one file system.
class ProgramTest : public testing::Test {
protected:
    ProgramTest() {
        std::string pattern = (fs::path(GIFTPIN_BINARY).parent_path() / "program-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        m_dir = pattern;
    }
    ~ProgramTest() override { fs::remove_all(m_dir); }

    Outcome Run(const fs::path& program, const std::string& args) const {
        const std::string command =
            "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" + program.string() + "' " + args +
            " > '" + (m_dir / "out.txt").string() + "' 2> '" + (m_dir / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(m_dir / "out.txt"),
                ReadAll(m_dir / "err.txt")};
    }

    // An installation under the scratch folder whose content has only the game scene, so a run
    // that starts there (instead of on the splash of the source tree's content) found it.
    fs::path InstallWithOnlyTheGameScene() const {
        const fs::path program = m_dir / "prefix" / "bin" / "giftpin";
        const fs::path data =
            (program.parent_path() / GIFTPIN_INSTALLED_CONTENT).lexically_normal();
        fs::create_directories(program.parent_path());
        fs::create_directories(data / "scenes");
        fs::create_hard_link(GIFTPIN_BINARY, program);
        for (const auto& entry : fs::directory_iterator(kContent))
            if (entry.path().filename() != "scenes")
                fs::create_symlink(entry.path(), data / entry.path().filename());
        fs::copy_file(kContent / "scenes" / "GamePlay.json", data / "scenes" / "GamePlay.json");
        return program;
    }

    fs::path m_dir;
};

TEST_F(ProgramTest, PrintsItsVersion) {
    const Outcome run = Run(GIFTPIN_BINARY, "--version");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "giftpin " GIFTPIN_VERSION "\n");
}

TEST_F(ProgramTest, InstalledFindsTheContentBesideItsFolder) {
    const fs::path program = InstallWithOnlyTheGameScene();
    std::ofstream(m_dir / "script.txt") << "frames 2\nquit\n";
    const Outcome run = Run(program, "--headless --script '" + (m_dir / "script.txt").string() +
                                         "' --trace '" + (m_dir / "trace.jsonl").string() +
                                         "' --prefs '" + (m_dir / "prefs").string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream trace(m_dir / "trace.jsonl");
    std::string firstScene;
    for (std::string line; firstScene.empty() && std::getline(trace, line);)
        if (const auto event = nlohmann::json::parse(line); event.value("ev", "") == "scene")
            firstScene = event.value("name", "");
    EXPECT_EQ(firstScene, "GamePlay");
}

TEST_F(ProgramTest, AMissingContentFolderIsOneMessage) {
    const fs::path missing = m_dir / "no-such-content";
    const Outcome run = Run(GIFTPIN_BINARY, "--headless --content '" + missing.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "giftpin: --content " + missing.string() + ": no such folder\n");
}

} // namespace
} // namespace gp
