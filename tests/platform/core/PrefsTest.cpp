/*
 * Checks how a store of integer values lives through restarts, damaged files and folders it cannot
 * use. SetInt changes the value in memory and is traced; Flush or the destructor writes prefs.json
 * and keeps the previous file as prefs.json.bak. On construction the store reads the main file,
 * falls back to the backup, then to defaults, and moves a damaged file aside under a numbered
 * name. The fixture gives a test its own folder and collects trace events, so the tests can check
 * both the files left behind and the number and wording of the warnings. Many tests close a store
 * in an inner scope, because the destructor's write is part of what they check.
 */
#include "platform/core/Prefs.h"

#include "platform/core/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gp {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, and every trace event the test causes.
class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's inside this string, so it has to be writable, and m_dir is
        // taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "giftpin-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        Trace::SetListener([this](const nlohmann::json& event) { m_events.push_back(event); });
    }

    void TearDown() override {
        // The listener holds a pointer to this fixture, so it must be gone before the fixture is.
        Trace::SetListener(nullptr);
        fs::remove_all(m_dir);
    }

    // Gives the messages in the order they were logged, so index 0 is the earliest. Events with
    // the level "error" are not included.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> warnings;
        for (const nlohmann::json& event : m_events)
            if (event["ev"] == "log" && event["level"] == "warning")
                warnings.push_back(event["msg"]);
        return warnings;
    }

    // Names of everything in the folder, subfolders too. Comparing the whole set also shows that
    // no temporary file was left behind.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    void WriteText(const std::string& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // file before a store opens it. Binary mode keeps the bytes as given.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    // A file that is missing or cannot be opened reads as an empty string.
    std::string ReadText(const std::string& name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // What a store holding only this one file reads for the key.
    std::optional<int32_t> ReadAlone(const std::string& name, const std::string& key) const {
        // The copy gets the main file's name in a folder of its own, so no backup beside it can
        // answer instead. The folder is removed before returning and does not show up in Files().
        // A damaged copy yields no value and adds its warning to m_events.
        const fs::path alone = m_dir / "alone";
        fs::create_directory(alone);
        fs::copy_file(m_dir / name, alone / "prefs.json", fs::copy_options::overwrite_existing);
        const Prefs prefs(alone);
        std::optional<int32_t> value;
        if (prefs.HasKey(key))
            value = prefs.GetInt(key);
        fs::remove_all(alone);
        return value;
    }

    // Leaves prefs.json with LastLevel 2 and prefs.json.bak with LastLevel 1.
    void WriteMainAndBackup() const {
        // Both flushes are needed: the first creates prefs.json with 1, and the second turns that
        // file into the backup when it writes 2.
        Prefs prefs(m_dir);
        prefs.SetInt("LastLevel", 1);
        prefs.Flush();
        prefs.SetInt("LastLevel", 2);
        prefs.Flush();
    }

    fs::path m_dir;
    std::vector<nlohmann::json> m_events;
};

TEST_F(PrefsTest, ValuesSurviveIntoTheNextStore) {
    // Covers both ends of the 32-bit range, a stored zero, and keys that need JSON escapes, lie
    // outside ASCII or are empty.
    const std::vector<std::pair<std::string, int32_t>> values = {
        {"LastLevel", 75},
        {"LastLevel_R", -5},
        {"Lowest", std::numeric_limits<int32_t>::min()},
        {"Highest", std::numeric_limits<int32_t>::max()},
        {"Zero", 0},
        {"with \"quotes\" and \\", 3},
        {"ключ", 4},
        {"", 6},
    };
    {
        Prefs prefs(m_dir);
        for (const auto& [key, value] : values)
            prefs.SetInt(key, value);
        prefs.SetInt("LastLevel", 76);
        // No Flush: the destructor writes.
    }
    const Prefs reloaded(m_dir);
    for (const auto& [key, value] : values) {
        SCOPED_TRACE("key \"" + key + "\"");
        EXPECT_TRUE(reloaded.HasKey(key));
        // The default 99 is none of the stored values, so a lost key cannot pass for a saved one.
        // LastLevel was set twice, and the later 76 must win over 75.
        EXPECT_EQ(reloaded.GetInt(key, 99), key == "LastLevel" ? 76 : value);
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(PrefsTest, KeyNeverWrittenReadsTheDefault) {
    // Three levels of folders are missing. Opening and reading must cope with that quietly, and
    // the first Flush has to create them all.
    Prefs prefs(m_dir / "not" / "yet" / "made");
    EXPECT_FALSE(prefs.HasKey("LastLevel"));
    EXPECT_EQ(prefs.GetInt("LastLevel"), 0);
    EXPECT_EQ(prefs.GetInt("LastLevel", 1), 1);

    // A stored 0 is a value, not a missing key.
    prefs.SetInt("LastLevel", 0);
    EXPECT_TRUE(prefs.HasKey("LastLevel"));
    EXPECT_EQ(prefs.GetInt("LastLevel", 1), 0);
    EXPECT_FALSE(prefs.HasKey("FirstTime"));

    prefs.Flush();
    EXPECT_TRUE(fs::exists(m_dir / "not" / "yet" / "made" / "prefs.json"));
    EXPECT_TRUE(Warnings().empty());
}

// Setting the same value twice gives two events, although the repeat does not lead to a write to
// disk.
TEST_F(PrefsTest, EverySetIntIsTraced) {
    Prefs prefs(m_dir);
    prefs.SetInt("SoundSetting", 1);
    prefs.SetInt("SoundSetting", 1);
    prefs.SetInt("MusicSetting", -2);

    std::vector<nlohmann::json> writes;
    for (const nlohmann::json& event : m_events)
        if (event["ev"] == "pref")
            writes.push_back({{"key", event["key"]}, {"value", event["value"]}});
    const std::vector<nlohmann::json> expected = {{{"key", "SoundSetting"}, {"value", 1}},
                                                  {{"key", "SoundSetting"}, {"value", 1}},
                                                  {{"key", "MusicSetting"}, {"value", -2}}};
    EXPECT_EQ(writes, expected);
}

TEST_F(PrefsTest, WriteKeepsThePreviousFileAndLeavesNoTemporary) {
    Prefs prefs(m_dir);
    prefs.SetInt("LastLevel", 1);
    prefs.Flush();
    EXPECT_EQ(Files(), std::set<std::string>{"prefs.json"});

    // Setting the same value again does not touch the disk, so no backup appears.
    prefs.SetInt("LastLevel", 1);
    prefs.Flush();
    EXPECT_EQ(Files(), std::set<std::string>{"prefs.json"});

    prefs.SetInt("LastLevel", 2);
    prefs.Flush();
    EXPECT_EQ(Files(), (std::set<std::string>{"prefs.json", "prefs.json.bak"}));
    EXPECT_EQ(ReadAlone("prefs.json", "LastLevel"), 2);
    EXPECT_EQ(ReadAlone("prefs.json.bak", "LastLevel"), 1);

    prefs.SetInt("LastLevel", 3);
    prefs.Flush();
    // Only one older generation is kept: the backup moves from 1 to 2 when 3 is written.
    EXPECT_EQ(ReadAlone("prefs.json.bak", "LastLevel"), 2);
    EXPECT_EQ(Files(), (std::set<std::string>{"prefs.json", "prefs.json.bak"}));
}

TEST_F(PrefsTest, LeftoverTemporaryFileIsIgnoredAndReplaced) {
    WriteMainAndBackup();
    // Text cut off in the middle of a key, as a process stopped while writing would leave it. The
    // store must not read it or warn about it, and the next write must not trip over it.
    WriteText("prefs.json.tmp", "{\"values\": {\"LastLev");
    Prefs prefs(m_dir);
    EXPECT_EQ(prefs.GetInt("LastLevel"), 2);
    prefs.SetInt("LastLevel", 3);
    prefs.Flush();
    EXPECT_EQ(Files(), (std::set<std::string>{"prefs.json", "prefs.json.bak"}));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(PrefsTest, MissingMainFileFallsBackToTheBackupQuietly) {
    // A write that stopped between its two renames leaves only the backup.
    WriteMainAndBackup();
    // Nothing is set in the scope below, so the main file can only come back if recovery from the
    // backup itself counts as something to save.
    fs::remove(m_dir / "prefs.json");
    {
        const Prefs prefs(m_dir);
        EXPECT_EQ(prefs.GetInt("LastLevel"), 1);
    }
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(ReadAlone("prefs.json", "LastLevel"), 1) << "the main file is put back";
}

// One way for the main file to be damaged: its raw text, and a part of the warning it must
// produce. The name becomes part of the test's name.
struct Damage {
    const char* name;
    std::string text;
    std::string problem;
};

// GoogleTest finds this overload through the argument's namespace and prints the short name
// instead of the whole value.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class PrefsDamageTest : public PrefsTest, public testing::WithParamInterface<Damage> {};

// The cases with a wrong value carry the same checksum as WrongChecksum but expect the complaint
// about the value, so values are checked before the checksum. The two range cases lie one past
// either end of int32_t: 2147483648 and -2147483649.
const Damage kDamages[] = {
    {"Truncated", "{\"checksum\": \"1a2b3c4d\", \"values\": {\"LastLevel\": 2", "not valid JSON"},
    {"Empty", "", "not valid JSON"},
    {"Garbage", "\x01\x02 not json at all", "not valid JSON"},
    {"NotAnObject", "[1, 2]", "expected an object"},
    {"NoChecksum", "{\"values\": {\"LastLevel\": 2}}", "expected an object"},
    {"NoValues", "{\"checksum\": \"1a2b3c4d\"}", "expected an object"},
    {"WrongChecksum", "{\"checksum\": \"1a2b3c4d\", \"values\": {\"LastLevel\": 2}}",
     "checksum 1a2b3c4d does not match"},
    {"Fraction", "{\"checksum\": \"1a2b3c4d\", \"values\": {\"LastLevel\": 2.5}}",
     "\"LastLevel\" is 2.5, expected a 32-bit integer"},
    {"Text", "{\"checksum\": \"1a2b3c4d\", \"values\": {\"LastLevel\": \"2\"}}",
     "\"LastLevel\" is \"2\", expected a 32-bit integer"},
    {"TooLarge", "{\"checksum\": \"1a2b3c4d\", \"values\": {\"LastLevel\": 2147483648}}",
     "\"LastLevel\" is 2147483648, expected a 32-bit integer"},
    {"TooSmall", "{\"checksum\": \"1a2b3c4d\", \"values\": {\"LastLevel\": -2147483649}}",
     "\"LastLevel\" is -2147483649, expected a 32-bit integer"},
    {"Boolean", "{\"checksum\": \"1a2b3c4d\", \"values\": {\"FirstTime\": true}}",
     "\"FirstTime\" is true, expected a 32-bit integer"},
};

TEST_P(PrefsDamageTest, DamagedMainFileIsSetAsideAndTheBackupUsed) {
    WriteMainAndBackup();
    WriteText("prefs.json", GetParam().text);
    {
        const Prefs prefs(m_dir);
        EXPECT_EQ(prefs.GetInt("LastLevel"), 1);
        EXPECT_EQ(ReadText("prefs.json.damaged-1"), GetParam().text) << "kept as it was";
        // The damaged file is moved away during construction, and the new main file appears only
        // when the store closes at the end of this scope.
        EXPECT_FALSE(fs::exists(m_dir / "prefs.json"));

        const std::vector<std::string> warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        // The warning has to name the damaged file, the problem and the place the file went to, so
        // each part is looked for separately.
        EXPECT_NE(warnings[0].find((m_dir / "prefs.json").string() + " is damaged"),
                  std::string::npos)
            << warnings[0];
        EXPECT_NE(warnings[0].find(GetParam().problem), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("moved it to " + (m_dir / "prefs.json.damaged-1").string()),
                  std::string::npos)
            << warnings[0];
    }
    // Recovery writes a sound main file again, and the next launch is quiet.
    m_events.clear();
    const Prefs next(m_dir);
    EXPECT_EQ(next.GetInt("LastLevel"), 1);
    EXPECT_TRUE(Warnings().empty());
}

TEST_P(PrefsDamageTest, DamagedMainAndBackupGiveDefaults) {
    WriteMainAndBackup();
    WriteText("prefs.json", GetParam().text);
    // The closing brace is missing, so the backup fails as JSON whatever its checksum is.
    WriteText("prefs.json.bak", "{\"checksum\": \"00000000\", \"values\": {}");
    const Prefs prefs(m_dir);
    EXPECT_FALSE(prefs.HasKey("LastLevel"));
    EXPECT_EQ(prefs.GetInt("LastLevel", 1), 1);
    // Each file is set aside under its own name with its own number. No prefs.json is expected, as
    // the store is still open and has not been flushed.
    EXPECT_EQ(Files(), (std::set<std::string>{"prefs.json.damaged-1", "prefs.json.bak.damaged-1"}));

    const std::vector<std::string> warnings = Warnings();
    // The warnings follow the order in which the files are tried: the main file first, then the
    // backup.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("trying the backup"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find((m_dir / "prefs.json.bak").string() + " is damaged"),
              std::string::npos)
        << warnings[1];
    EXPECT_NE(warnings[1].find("starting from defaults"), std::string::npos) << warnings[1];
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefsDamageTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& param) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique, which limits what a new case may be
                             // called.
                             return std::string(param.param.name);
                         });

TEST_F(PrefsTest, DamagedFileWithoutBackupGivesDefaultsAndKeepsEarlierDamage) {
    WriteText("prefs.json", "{oops");
    // Number 1 is already taken, so the store must move on to 2 and not overwrite what an earlier
    // launch kept.
    WriteText("prefs.json.damaged-1", "from an earlier launch");
    const Prefs prefs(m_dir);
    EXPECT_EQ(prefs.GetInt("LastLevel", 1), 1);
    EXPECT_EQ(ReadText("prefs.json.damaged-1"), "from an earlier launch");
    EXPECT_EQ(ReadText("prefs.json.damaged-2"), "{oops");

    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("starting from defaults"), std::string::npos) << warnings[0];
}

TEST_F(PrefsTest, UnwritableFolderWarnsOnceAndKeepsValuesInMemory) {
    // A regular file where a folder should be stops every write, even for root.
    WriteText("blocker", "");
    {
        Prefs prefs(m_dir / "blocker" / "giftpin");
        prefs.SetInt("LastLevel", 5);
        prefs.Flush();
        prefs.SetInt("LastLevel", 6);
        prefs.Flush();
        // Nothing new was set, but the last value is still unsaved. However many attempts fail,
        // the single warning must stay the only one.
        prefs.Flush();
        EXPECT_EQ(prefs.GetInt("LastLevel"), 6);
        // Leaves an unsaved value for the destructor, whose write fails as well and must neither
        // throw nor warn again.
        prefs.SetInt("LastLevel", 7);
    }
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot save the preferences in " +
                               (m_dir / "blocker" / "giftpin").string()),
              std::string::npos)
        << warnings[0];
}

TEST_F(PrefsTest, FailedWriteIsRetriedUntilItGoesThrough) {
    // A regular file where the folder should be fails every write until it goes away, like a
    // disk that is full for a moment.
    WriteText("blocker", "");
    const fs::path folder = m_dir / "blocker" / "giftpin";
    {
        Prefs prefs(folder);
        prefs.SetInt("LastLevel", 5);
        prefs.Flush();
        // A second failure in the same run, which adds no warning.
        prefs.Flush();
        fs::remove(m_dir / "blocker");
        // No SetInt comes before this Flush: the 5 must have stayed marked as unsaved after the
        // failures above.
        prefs.Flush();
        EXPECT_EQ(ReadAlone("blocker/giftpin/prefs.json", "LastLevel"), 5) << "the next frame";

        // A failure at the last frame is caught up by the flush at quit.
        fs::rename(m_dir / "blocker", m_dir / "moved");
        // With the good folder moved away and a file in its place, writes fail again. The
        // successful write in between ended the first run of failures, so this one brings the
        // second warning.
        WriteText("blocker", "");
        prefs.SetInt("LastLevel", 6);
        prefs.Flush();
        // The way is cleared after the last Flush and before the scope ends, so only the
        // destructor can have written the 6.
        fs::remove(m_dir / "blocker");
    }
    EXPECT_EQ(ReadAlone("blocker/giftpin/prefs.json", "LastLevel"), 6);
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 2u) << "one for each run of failures";
    EXPECT_NE(warnings[0].find("trying again"), std::string::npos) << warnings[0];
}

TEST_F(PrefsTest, NoFolderWarnsOnceAndSavesNothing) {
    {
        // Braces are needed: with parentheses the line would declare a function and not a store.
        Prefs prefs{fs::path()};
        EXPECT_FALSE(prefs.Saves());
        prefs.SetInt("LastLevel", 5);
        prefs.Flush();
        EXPECT_EQ(prefs.GetInt("LastLevel"), 5) << "play goes on with the value in memory";
    }
    // Read after the store has closed, so the one warning covers construction, Flush and
    // destructor together.
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("playing without saving"), std::string::npos) << warnings[0];
    EXPECT_TRUE(Files().empty());
}

// Something other than a sound store under the main file's name, made by a test.
struct Unusable {
    const char* name;
    // Creates the thing at the given path. It is called once the real main file has been removed,
    // so the path is free.
    std::function<void(const fs::path& file)> make;
    std::string problem;
};

void PrintTo(const Unusable& unusable, std::ostream* out) {
    *out << unusable.name;
}

// Builds arrays inside one another: Nested(2) gives "[[]]".
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

// The `make` functions below have no fixture at hand, so they cannot use its WriteText.
void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The first three are not regular files, and trying to read them could hang: a fifo waits for a
// writer and /dev/zero never ends. The type has to be checked before any reading. The others are
// regular files whose size or content must be refused.
const Unusable kUnusables[] = {
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }, "not a regular file"},
    {"Fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
     "not a regular file"},
    {"LinkToEndlessDevice", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
     "not a regular file"},
    {"Huge",
     [](const fs::path& file) {
         // 2 << 20 is 2097152 zeros, so about 2 MiB of well-formed JSON: only its size can be the
         // reason to refuse it.
         WriteFile(file, "{\"values\": {}, \"checksum\": \"" + std::string(2 << 20, '0') + "\"}");
     },
     "more than a store ever holds"},
    {"NestedDeep",
     [](const fs::path& file) {
         // 100000 levels against a limit of 8. Without a limit, code that recurses once per level
         // could run out of stack.
         WriteFile(file,
                   "{\"checksum\": \"0\", \"values\": {\"LastLevel\": " + Nested(100000) + "}}");
     },
     "nested more than 8 deep"},
    {"BeyondDouble",
     [](const fs::path& file) {
         // Correct as JSON grammar, but too large for a double, so the parser reports an overflow.
         WriteFile(file, "{\"checksum\": \"0\", \"values\": {\"LastLevel\": 1e999}}");
     },
     "number overflow"},
    {"KeyNotUtf8",
     [](const fs::path& file) {
         // The byte 0xFF occurs nowhere in valid UTF-8.
         WriteFile(file, "{\"checksum\": \"0\", \"values\": {\"Last\xff\": 1}}");
     },
     "not valid JSON"},
    {"LongKey",
     [](const fs::path& file) {
         // The value 0.5 draws a complaint that quotes the key. The expected text ends the key in
         // dots, so a key of 100000 letters must be shortened in the warning.
         WriteFile(file, "{\"checksum\": \"0\", \"values\": {\"" + std::string(100000, 'k') +
                             "\": 0.5}}");
     },
     "kkk...\" is 0.5"},
};

class PrefsUnusableTest : public PrefsTest, public testing::WithParamInterface<Unusable> {};

TEST_P(PrefsUnusableTest, IsMovedAsideWithOneWarningAndTheBackupUsed) {
    WriteMainAndBackup();
    // The sound file written above must go first, because creating a folder, fifo or link fails
    // where something already exists.
    fs::remove(m_dir / "prefs.json");
    GetParam().make(m_dir / "prefs.json");
    {
        Prefs prefs(m_dir);
        EXPECT_EQ(prefs.GetInt("LastLevel"), 1);
        const std::vector<std::string> warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(GetParam().problem), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("moved it to"), std::string::npos) << warnings[0];
        EXPECT_LT(warnings[0].size(), 1000u) << "a warning shows a short value";
        // symlink_status looks at the entry itself, so the moved link is found without following
        // it to its target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(m_dir / "prefs.json.damaged-1")));
        // Saved by the destructor, which shows that the store can write under the main name again
        // once the unusable thing is out of the way.
        prefs.SetInt("LastLevel", 2);
    }
    m_events.clear();
    const Prefs next(m_dir);
    EXPECT_EQ(next.GetInt("LastLevel"), 2);
    EXPECT_TRUE(Warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Unusables, PrefsUnusableTest, testing::ValuesIn(kUnusables),
                         [](const testing::TestParamInfo<Unusable>& param) {
                             return std::string(param.param.name);
                         });

// Runs `body` in a child process as a user without root's power over permissions; returns
// what the child found wrong, empty when nothing.
std::string AsPlainUser(const std::function<std::string()>& body) {
    // Carries the child's finding back as plain text, since a GoogleTest failure recorded in the
    // child would never reach this process.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string problem;
        // The group has to change first: once the user is no longer root, setgid would be refused.
        // When the tests do not run as root, the body runs as the current user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            problem = "cannot become the user nobody";
        else
            problem = body();
        // The child then leaves through _exit, and never returns into the test, where TearDown
        // would delete the folder the parent still needs.
        const ssize_t written = ::write(pipeEnds[1], problem.data(), problem.size());
        ::_exit(written == static_cast<ssize_t>(problem.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string problem;
    char buffer[256];
    // The read ends only when all write ends are closed, which is why the parent closed its own
    // first. Reading before waitpid keeps a long message from filling the pipe and blocking the
    // child for good.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        problem.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Catches a child that was killed by a signal or could not send its whole message, so an empty
    // pipe alone does not count as success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process failed: " + problem;
    return problem;
}

TEST_F(PrefsTest, UnreadableFileIsLeftInPlaceAndNothingIsSaved) {
    WriteMainAndBackup();
    const std::string stored = ReadText("prefs.json");
    // mkdtemp makes the folder for its owner only. Opened to all, it lets the plain user reach the
    // file's name and even rename it, so a file left in place shows the store's own restraint and
    // not a lack of rights.
    fs::permissions(m_dir, fs::perms::all);
    fs::permissions(m_dir / "prefs.json", fs::perms::none);
    const std::string problem = AsPlainUser([&]() -> std::string {
        Prefs prefs(m_dir);
        if (prefs.Saves())
            return "the store would save";
        if (prefs.HasKey("LastLevel"))
            return "a value was read";
        prefs.SetInt("LastLevel", 9);
        prefs.Flush();
        // The child has its own copy of the fixture and its listener after the fork, so the
        // warnings must be counted here; the parent's m_events never sees them.
        const std::vector<std::string> warnings = Warnings();
        if (warnings.size() != 1 || warnings[0].find("playing without saving") == std::string::npos)
            return "expected one warning about playing without saving";
        return "";
    });
    EXPECT_EQ(problem, "");
    EXPECT_EQ(Files(), (std::set<std::string>{"prefs.json", "prefs.json.bak"}));
    EXPECT_EQ(ReadText("prefs.json"), stored);
    EXPECT_EQ(ReadAlone("prefs.json.bak", "LastLevel"), 1);
}

TEST_F(PrefsTest, KeyThatIsNotUtf8IsSavedAndTracedEscaped) {
    const fs::path trace = m_dir / "trace.jsonl";
    std::string error;
    // The trace goes to a real file here because the point is what the written lines contain, not
    // only what a listener is handed.
    ASSERT_TRUE(Trace::Open(trace, error)) << error;
    // A stored file with such a key is damaged; its warning quotes the key.
    fs::create_directory(m_dir / "store");
    WriteText("store/prefs.json", "{\"checksum\": \"0\", \"values\": {\"Last\xff\": 1}}");
    {
        Prefs prefs(m_dir / "store");
        prefs.SetInt("Last\xffLevel", 3);
    }
    // Closed before reading, so that the lines are complete in the file.
    Trace::Close();
    std::ifstream in(trace);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line));
    // First the warning about the damaged file, then the SetInt. The parser above rejects invalid
    // UTF-8, so getting this far already shows that the raw byte was not written to the trace.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0]["msg"].get<std::string>().find("\"Last\\xFF"), std::string::npos)
        << events[0]["msg"];
    EXPECT_EQ(events[1]["key"], "Last\\xFFLevel");
    // The damaged file was moved away, so this one was written by the destructor, in spite of a
    // key that JSON text cannot hold as it is.
    EXPECT_TRUE(fs::exists(m_dir / "store" / "prefs.json"));
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string before Set, because setenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    // A variable that was not set before is removed again, not left as an empty string.
    ~ScopedEnv() { Set(m_old ? m_old->c_str() : nullptr); }
    // A copy would restore the variable a second time, possibly after its scope has ended.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // A null value removes the variable, which is not the same as setting it to an empty string.
    void Set(const char* value) const {
        if (value)
            ::setenv(m_name, value, 1);
        else
            ::unsetenv(m_name);
    }

    // Only the pointer is kept, so the name must outlive the object; the string literals used
    // below do.
    const char* m_name;
    // Empty when the variable was not set at all.
    std::optional<std::string> m_old;
};

// An absolute XDG_DATA_HOME wins; if it is unset, empty or relative, an absolute HOME is used with
// .local/share added; failing both, the result is an empty path. A store given an empty path plays
// without saving, as NoFolderWarnsOnceAndSavesNothing shows.
TEST(PrefsDirectoryTest, DefaultDirectoryFollowsTheDataHome) {
    struct Case {
        const char* dataHome;
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/data", "/home/kid", "/data/giftpin"},
        {nullptr, "/home/kid", "/home/kid/.local/share/giftpin"},
        {"", "/home/kid", "/home/kid/.local/share/giftpin"},
        {"relative/data", "/home/kid", "/home/kid/.local/share/giftpin"},
        // Never a folder under wherever the game was started from.
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"relative/data", "relative/home", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "XDG_DATA_HOME=" << (c.dataHome ? c.dataHome : "(unset)")
                                        << " HOME=" << (c.home ? c.home : "(unset)"));
        // Both variables are set or cleared for every case, so the environment of the machine
        // running the tests has no say. They are restored at the end of each round.
        const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Prefs::DefaultDirectory(), c.expected);
    }
}

} // namespace
} // namespace gp
