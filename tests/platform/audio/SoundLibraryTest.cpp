/*
 * Tests the library that turns a folder of JSON recipes into named clips. One fixture loads the
 * game's own sound folder once and checks the resulting clips for length, loudness, seamless
 * repeats and distinctness, so a changed recipe can fail here without any change in code. The
 * other fixture writes small recipes into a scratch folder and checks the loading rules: how clips
 * are named, which files count, and what is left after an error.
 */
#include "platform/audio/SoundLibrary.h"

#include "platform/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gp {
namespace {

namespace fs = std::filesystem;

// Every sound the game plays by name; "MainMenu" and "Game" are its looping music.
const std::vector<std::string> kEffectNames = {
    "SmallButton", "MainButton", "Pin",       "LockedPin", "Key1",    "Key2",     "Key3",
    "Action1",     "Action2",    "WrongKey1", "WrongKey2", "Wait1",   "Fail1",    "Fail2",
    "Fail3",       "Enemy1",     "Enemy2",    "Crash1",    "Crash2",  "Crash3",   "Bomb",
    "Pass1",       "Pass2",      "Pass3",     "SantaGift", "GameWin", "GameLose", "Refused"};
const std::vector<std::string> kMusicNames = {"MainMenu", "Game"};

// Returns the largest distance from zero, or 0 for an empty clip. Samples are widened to int so
// that -32768 gives 32768, which 16 bits cannot hold.
int Peak(const AudioClip& clip) {
    int peak = 0;
    for (const int16_t sample : clip.samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

class GameSoundsTest : public testing::Test {
protected:
    // Runs once for the suite rather than before each test. The tests can share the library
    // because they only look clips up and read them.
    static void SetUpTestSuite() {
        s_library = new SoundLibrary();
        s_library->LoadFolder(fs::path(GIFTPIN_CONTENT_DIR) / "sounds");
    }
    static void TearDownTestSuite() {
        delete s_library;
        s_library = nullptr;
    }
    static SoundLibrary* s_library;
};

// A static member that is not inline needs this one definition outside the class.
SoundLibrary* GameSoundsTest::s_library = nullptr;

TEST_F(GameSoundsTest, EveryEffectLoadsShortAudibleAndUnclipped) {
    for (const std::string& name : kEffectNames) {
        const AudioClip* clip = s_library->Find(name);
        // Ends the test at the first missing name, because the lines below dereference the clip.
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->Seconds(), 0.03f) << name;
        EXPECT_LT(clip->Seconds(), 3.0f) << name;
        EXPECT_GT(Peak(*clip), 3000) << name << " is nearly silent";
        // A peak at the 16-bit limit counts as clipped, so the loudest sample has to stay at least
        // one step below it.
        EXPECT_LT(Peak(*clip), 32767) << name << " clips";
    }
}

TEST_F(GameSoundsTest, AnEarlyTapIsAnsweredSofterThanALockedPin) {
    const AudioClip* refused = s_library->Find("Refused");
    const AudioClip* locked = s_library->Find("LockedPin");
    ASSERT_TRUE(refused && locked);
    EXPECT_LT(Peak(*refused), Peak(*locked));
    EXPECT_LT(refused->Seconds(), 0.4f) << "a short tick, not a phrase";
}

TEST_F(GameSoundsTest, MusicLoopsAreFifteenToThirtySecondsAndSeamless) {
    for (const std::string& name : kMusicNames) {
        const AudioClip* clip = s_library->Find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GE(clip->Seconds(), 15.0f) << name;
        EXPECT_LE(clip->Seconds(), 30.0f) << name;
        EXPECT_GT(Peak(*clip), 8000) << name;
        EXPECT_LT(Peak(*clip), 32767) << name << " clips";
        const int first = clip->samples.front();
        // Samples alternate between two channels, so the second to last belongs to the same
        // channel as the first. In a clip of 4 frames that is index 6, compared with index 0. A
        // large step between the two would be heard as a click at each repeat.
        const int last = clip->samples[clip->samples.size() - 2];
        EXPECT_LT(std::abs(first - last), 2000) << name << " jumps where it repeats";
    }
}

TEST_F(GameSoundsTest, EverySoundIsDistinct) {
    std::vector<std::string> names = kEffectNames;
    names.insert(names.end(), kMusicNames.begin(), kMusicNames.end());
    // Starting b after a compares each pair once and no clip with itself: 30 names make 435 pairs.
    for (std::size_t a = 0; a < names.size(); ++a)
        for (std::size_t b = a + 1; b < names.size(); ++b)
            EXPECT_NE(s_library->Find(names[a])->samples, s_library->Find(names[b])->samples)
                << names[a] << " and " << names[b];
}

// A scratch sound folder per test.
class SoundLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the six X characters, so it needs a buffer it may
        // change, and the string then holds the real path.
        std::string pattern = (fs::temp_directory_path() / "giftpin-sounds-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a test loads the folder.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    // Returns the message of a SoundRecipeError, or empty text if the load succeeds. Other
    // exceptions pass through and fail the test.
    std::string LoadError(SoundLibrary& library, const fs::path& folder) const {
        try {
            library.LoadFolder(folder);
        } catch (const SoundRecipeError& e) {
            return e.what();
        }
        return "";
    }

    fs::path m_dir;
};

const char* const kBeep = R"({"voices": [{"wave": "sine", "freq": 880, "length": 0.05}]})";

TEST_F(SoundLibraryTest, NamesClipsForTheirFilesAndSkipsOtherFiles) {
    Write("Beep.json", kBeep);
    Write("Chime.json", R"({"voices": [{"wave": "square", "freq": 440, "length": 0.1}]})");
    // This text would be a parse error if it were read as a recipe, so a load that does not throw
    // shows that the file was passed over.
    Write("notes.txt", "not a recipe");
    SoundLibrary library;
    library.LoadFolder(m_dir);
    EXPECT_EQ(library.Size(), 2u);
    ASSERT_NE(library.Find("Beep"), nullptr);
    ASSERT_NE(library.Find("Chime"), nullptr);
    EXPECT_EQ(library.Find("Chime")->name, "Chime");
    EXPECT_NE(library.Find("Beep")->samples, library.Find("Chime")->samples);
    // Lookup is case-sensitive.
    EXPECT_EQ(library.Find("BEEP"), nullptr);
    EXPECT_EQ(library.Find("notes"), nullptr);
}

// Beep.json is valid and still must not be found: one bad file, here a voice without its length,
// keeps the whole folder out.
TEST_F(SoundLibraryTest, BadRecipeNamesItsFileAndLoadsNothing) {
    Write("Beep.json", kBeep);
    Write("Broken.json", R"({"voices": [{"wave": "sine", "freq": 880}]})");
    SoundLibrary library;
    const std::string error = LoadError(library, m_dir);
    EXPECT_EQ(error, (m_dir / "Broken.json").string() +
                         ": voices[0].length: missing; expected a number from 0.001 to 10");
    EXPECT_EQ(library.Find("Beep"), nullptr);
}

TEST_F(SoundLibraryTest, MissingFolderIsAnError) {
    SoundLibrary library;
    const std::string error = LoadError(library, m_dir / "nowhere");
    // rfind with position 0 asks whether the message starts with this text; whatever follows is
    // left open.
    EXPECT_EQ(error.rfind((m_dir / "nowhere").string() + ": cannot read the sound folder", 0), 0u)
        << error;
}

TEST_F(SoundLibraryTest, LoadingANameTwiceIsAnErrorAndKeepsTheFirstClip) {
    Write("Beep.json", kBeep);
    SoundLibrary library;
    library.LoadFolder(m_dir);
    const AudioClip* first = library.Find("Beep");
    const std::string error = LoadError(library, m_dir);
    EXPECT_NE(error.find("a sound named \"Beep\" is already loaded"), std::string::npos) << error;
    // The same pointer as before, so the failed load neither replaced nor moved the clip that
    // callers may already hold.
    EXPECT_EQ(library.Find("Beep"), first);
}

} // namespace
} // namespace gp
