// The game binary, started as a person or a harness would, on inputs that must not pass quietly.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gp {
namespace {

namespace fs = std::filesystem;

// One launch of the game with the exit status and messages it must end in. Both env and args are
// pasted into a shell command as they stand, so the shell splits them at spaces.
struct Start {
    const char* what;
    std::string env;  ///< env's arguments before the command: "-u HOME SDL_VIDEODRIVER=dummy"
    std::string args; ///< SCRIPT, PREFS and DIR stand for files in the run's own folder
    std::string script;
    int status;
    std::vector<std::string> said; ///< each must be in what the game wrote to stderr
};

// GoogleTest finds this overload by the parameter's type and prints the case's description with
// it, rather than the bytes of the struct.
void PrintTo(const Start& start, std::ostream* out) {
    *out << start.what;
}

// The search goes on behind the text just put in, so a replacement that contains the word is not
// replaced again. With "DIR" standing for "/tmp/x/folder", "DIR/a.png" becomes
// "/tmp/x/folder/a.png". The word must not be empty, or it would be found without end.
std::string Replaced(std::string text, const std::string& word, const std::string& by) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
    return text;
}

// Runs the game in a fresh folder, which is also its working directory; a run that does not
// end within the time-out fails with the time-out's status.
class GameStart : public testing::TestWithParam<Start> {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so it needs a writable buffer,
        // and the pattern is the folder's path afterwards.
        std::string pattern = (fs::temp_directory_path() / "giftpin-start-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    int Run(const Start& start) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(m_dir / "script.txt") << start.script;
        fs::create_directory(m_dir / "folder");
        // The match is case-sensitive: in "--script SCRIPT" only the second word changes.
        std::string args = Replaced(start.args, "SCRIPT", (m_dir / "script.txt").string());
        // This path is passed on without being created, unlike the script and the folder.
        args = Replaced(args, "PREFS", (m_dir / "prefs").string());
        args = Replaced(args, "DIR", (m_dir / "folder").string());
        // The cd comes first, so stderr.txt and whatever the game writes to a relative path land
        // in the run's folder. The case's env text stands ahead of the audio setting because env
        // takes its -u options before any assignment.
        const std::string command = "cd '" + m_dir.string() + "' && timeout 60 env " + start.env +
                                    " SDL_AUDIODRIVER=dummy '" + GIFTPIN_BINARY + "' " + args +
                                    " 2> stderr.txt";
        const int raw = std::system(command.c_str());
        std::ifstream in(m_dir / "stderr.txt");
        m_stderr.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // std::system gives a wait status, not the exit code: on Linux an exit with 1 arrives as
        // 256. The -1 for a shell that did not exit normally matches no status expected here.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    fs::path m_dir;
    std::string m_stderr;
};

// Status 2 is for a bad command line or a missing display, 1 for what goes wrong with files and
// scripts. The count 4294967306 is 2^32 + 10, which would pass as a harmless 10 if it were cut to
// 32 bits. Writes to /dev/full fail with "No space left on device". The last case unsets the
// display variables, so it fails alike on a desktop and on a machine without a screen.
const Start kStarts[] = {
    {"a script that is a folder",
     "SDL_VIDEODRIVER=dummy",
     "--headless --script DIR --prefs PREFS",
     "",
     1,
     {"cannot read the script", "it is a folder"}},
    {"a script that is not there",
     "SDL_VIDEODRIVER=dummy",
     "--headless --script DIR/none.txt --prefs PREFS",
     "",
     1,
     {"cannot read the script"}},
    {"a trace on a full device",
     "SDL_VIDEODRIVER=dummy",
     "--headless --scene Home --script SCRIPT --trace /dev/full --prefs PREFS",
     "frames 2\n",
     1,
     {"cannot write the trace file /dev/full (No space left on device)"}},
    {"a wait for ever",
     "SDL_VIDEODRIVER=dummy",
     "--headless --scene Home --script SCRIPT --prefs PREFS",
     "wait inf\n",
     1,
     {"script.txt:1: expected seconds from 0 to"}},
    {"a frame count past 32 bits",
     "SDL_VIDEODRIVER=dummy",
     "--headless --scene Home --script SCRIPT --prefs PREFS",
     "frames 4294967306\n",
     1,
     {"script.txt:1: expected a whole number of frames from 0 to 10000000"}},
    {"a picture after a huge delay",
     "SDL_VIDEODRIVER=dummy",
     "--screenshot DIR/a.png --after 1e300 --prefs PREFS",
     "",
     2,
     {"--after needs a number of seconds from 0 to"}},
    {"a press on a control in a closed panel",
     "SDL_VIDEODRIVER=dummy",
     "--headless --scene Home --script SCRIPT --prefs PREFS",
     "frames 2\npress TestLoad\n",
     1,
     {"script line 2: the control \"TestLoad\" cannot be used now"}},
    {"a press on a control under an open panel",
     "SDL_VIDEODRIVER=dummy",
     "--headless --scene Home --script SCRIPT --prefs PREFS",
     "frames 2\npress Settings\nframes 2\npress Play\n",
     1,
     {"script line 4: the control \"Play\" cannot be used now"}},
    {"typing into a field of a closed panel",
     "SDL_VIDEODRIVER=dummy",
     "--headless --scene Home --script SCRIPT --prefs PREFS",
     "frames 2\ntype TestLevel 12\n",
     1,
     {"script line 2: the input field \"TestLevel\" cannot be used now"}},
    {"a window with no display",
     "-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY",
     "--scene Home --prefs PREFS",
     "",
     2,
     {"no display to open a window on", "--headless", "--screenshot FILE"}},
};

TEST_P(GameStart, FailsLoudly) {
    const Start& start = GetParam();
    EXPECT_EQ(Run(start), start.status) << m_stderr;
    for (const std::string& text : start.said)
        EXPECT_NE(m_stderr.find(text), std::string::npos) << m_stderr;
}

INSTANTIATE_TEST_SUITE_P(Starts, GameStart, testing::ValuesIn(kStarts),
                         [](const testing::TestParamInfo<Start>& param) {
                             // Test names may not contain blanks, so only letters and digits are
                             // kept: "a wait for ever" becomes "awaitforever". Two descriptions
                             // that differ in nothing but punctuation would give the same name,
                             // which GoogleTest rejects.
                             std::string name;
                             for (const char* p = param.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// Run takes its launch as an argument and does not call GetParam, so a plain TEST_F can share the
// fixture. The script sets a preference to give the game something to save, and no --prefs names a
// place for it.
TEST_F(GameStart, NoHomeMeansNoSavingAndNothingLeftInTheWorkingFolder) {
    const Start start{"no home",
                      "-u HOME -u XDG_DATA_HOME SDL_VIDEODRIVER=dummy",
                      "--headless --scene Home --script SCRIPT",
                      "frames 2\npref LastLevel 5\nframes 2\n",
                      0,
                      {}};
    EXPECT_EQ(Run(start), 0) << m_stderr;
    EXPECT_NE(m_stderr.find("playing without saving"), std::string::npos) << m_stderr;
    // The run's folder is also the working directory, so a preference file saved to a relative
    // path would show up in this listing.
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(m_dir))
        made.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"folder", "script.txt", "stderr.txt"}));
}

} // namespace
} // namespace gp
