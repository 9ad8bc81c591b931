/*
 * Tests the parser for sound recipes, which come as effects made of voices or as tunes made of
 * instruments and tracks. A table of faulty recipes drives one parameterized test, which holds
 * each error message to naming the file, the field and what was expected there. The remaining
 * tests parse valid text and check the fields, defaults and computed lengths, then pitch names and
 * a file that cannot be read. Nearly everything goes through Parse on text in memory, so no recipe
 * files are needed.
 */
#include "platform/audio/SoundRecipe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gp {
namespace {

// Parse gets the text directly, so no such file has to exist; the path appears at the start of
// error messages.
const char* const kFile = "content/sounds/Test.json";

// Turns the exception into its message so that tests can compare text; an empty result means the
// recipe was accepted.
std::string ErrorOf(const std::string& text) {
    try {
        SoundRecipe::Parse(text, kFile);
    } catch (const SoundRecipeError& e) {
        return e.what();
    }
    return "";
}

// The text is a std::string and not a literal pointer because some rows are joined from shared
// parts.
struct BadRecipe {
    const char* what;
    std::string text;
    const char* field;    // the field the message must name
    const char* expected; // what the message must say was expected
};

// Makes GoogleTest show the label for a failing row in place of the raw struct.
void PrintTo(const BadRecipe& bad, std::ostream* out) {
    *out << bad.what;
}

// The inside of a valid voice, without its braces. A row built on it can fail only for what it
// adds around it.
const char* const kVoice = R"("wave": "sine", "freq": 440, "length": 0.1)";

class SoundRecipeErrorTest : public testing::TestWithParam<BadRecipe> {};

TEST_P(SoundRecipeErrorTest, NamesFileFieldAndExpectation) {
    const BadRecipe& bad = GetParam();
    const std::string message = ErrorOf(bad.text);
    ASSERT_FALSE(message.empty()) << bad.what << ": the recipe was accepted";
    // The file name must come first, not just somewhere in the message, so the search is limited
    // to position 0.
    EXPECT_EQ(message.rfind(std::string(kFile) + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(bad.field), std::string::npos) << message;
    EXPECT_NE(message.find(bad.expected), std::string::npos) << message;
}

// Stops right after "tracks":, so a row appends its track array and the closing brace. It must
// stay above kBadRecipes, since globals in one source file are initialized in order. The bell has
// no pitch of its own, which the row with a hit on it relies on.
const std::string kTuneHead = R"({"tempo": 120, "instruments": {"bell": [{"wave": "sine"}],
    "drum": [{"wave": "noise"}]}, "tracks": )";

// Each row breaks one rule, so the message can be tied to it. Some faults show only in
// combination: a length of 9.9 s is allowed, but with a release of 1 s the effect lasts 10.9 s and
// passes the 10 s limit. Likewise a track of one 1-beat note repeated 3 times lasts 3 beats and
// does not match the 4 beats of the first track.
const std::vector<BadRecipe> kBadRecipes = {
    {"not JSON", "{\"voices\": [", "", "not valid JSON"},
    {"neither voices nor tracks", R"({"gain": 1})", "", "\"voices\" (an effect) or \"tracks\""},
    {"missing wave", R"({"voices": [{"freq": 440, "length": 0.1}]})", "voices[0].wave",
     "missing; expected a string"},
    {"unknown waveform", R"({"voices": [{"wave": "sinus", "freq": 440, "length": 0.1}]})",
     "voices[0].wave", "expected one of sine, square, triangle, saw, noise, found \"sinus\""},
    {"wave of the wrong type", R"({"voices": [{"wave": 3, "freq": 440, "length": 0.1}]})",
     "voices[0].wave", "expected a string, found 3"},
    {"length of the wrong type", R"({"voices": [{"wave": "sine", "freq": 440, "length": "long"}]})",
     "voices[0].length", "expected a number from 0.001 to 10, found \"long\""},
    {"missing length", R"({"voices": [{"wave": "sine", "freq": 440}]})", "voices[0].length",
     "missing; expected a number"},
    {"tone without a pitch", R"({"voices": [{"wave": "saw", "length": 0.1}]})", "voices[0]",
     "\"freq\" or \"note\""},
    {"freq and note", R"({"voices": [{"wave": "sine", "freq": 440, "note": "A4", "length": 1}]})",
     "voices[0]", "not both"},
    {"bad note name", R"({"voices": [{"wave": "sine", "note": "H4", "length": 0.1}]})",
     "voices[0].note", "a pitch name such as \"E5\""},
    {"frequency out of range", R"({"voices": [{"wave": "sine", "freq": 30000, "length": 0.1}]})",
     "voices[0].freq", "a number from 1 to 20000"},
    {"misspelt envelope field",
     R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.1, "envelope": {"atack": 0}}]})",
     "voices[0].envelope.atack", "unknown field; expected one of attack, decay, sustain, release"},
    {"sustain above 1",
     R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.1, "envelope": {"sustain": 2}}]})",
     "voices[0].envelope.sustain", "a number from 0 to 1"},
    {"vibrato without depth",
     R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.1, "vibrato": {"rate": 5}}]})",
     "voices[0].vibrato.depth", "missing"},
    {"cut-off sweep with nothing to sweep from",
     R"({"voices": [{"wave": "noise", "length": 0.1, "lowPassEnd": 500}]})", "voices[0].lowPassEnd",
     "needs \"lowPass\""},
    {"effect too long", R"({"voices": [{"wave": "sine", "freq": 440, "length": 9.9,
     "envelope": {"release": 1}}]})",
     "", "expected at most 10 s"},
    {"tempo in an effect", (std::string(R"({"tempo": 100, "voices": [{)") + kVoice + "}]}"),
     "tempo", "unknown field; expected one of gain, voices"},
    {"unknown instrument", (kTuneHead + R"([{"instrument": "harp", "notes": [["C4", 1]]}]})"),
     "tracks[0].instrument", "expected one of the instruments (bell, drum), found \"harp\""},
    {"repeat that is not whole",
     kTuneHead + R"([{"instrument": "drum", "repeat": 2.5, "notes": [["x", 1]]}]})",
     "tracks[0].repeat", "expected a whole number from 1 to 256, found 2.5"},
    {"note that is not a pair",
     (kTuneHead + R"([{"instrument": "bell", "notes": [["C4", 1], "D4"]}]})"), "tracks[0].notes[1]",
     "[pitch, beats]"},
    {"note of zero beats", (kTuneHead + R"([{"instrument": "bell", "notes": [["C4", 0]]}]})"),
     "tracks[0].notes[0][1]", "a number from"},
    {"hit on an instrument without its own pitch",
     (kTuneHead + R"([{"instrument": "bell", "notes": [["x", 1]]}]})"), "tracks[0].notes[0]",
     "instruments.bell[0] has no \"freq\" or \"note\""},
    {"tracks of different lengths", (kTuneHead + R"([{"instrument": "bell", "notes": [["C4", 4]]},
        {"instrument": "drum", "repeat": 3, "notes": [["x", 1]]}]})"),
     "tracks[1]", "lasts 3 beats, expected 4 like tracks[0]"},
    {"tune without tempo", R"({"instruments": {"bell": [{"wave": "sine"}]},
     "tracks": [{"instrument": "bell", "notes": [["C4", 1]]}]})",
     "tempo", "missing"},
};

// Rows become tests numbered by position, so a row inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Recipes, SoundRecipeErrorTest, testing::ValuesIn(kBadRecipes));

TEST(SoundRecipeTest, ReadsAnEffectWithDefaults) {
    const SoundRecipe recipe = SoundRecipe::Parse(R"({"gain": 0.5, "voices": [
        {"wave": "square", "note": "A4", "length": 0.2, "start": 0.1,
         "envelope": {"release": 0.3}},
        {"wave": "noise", "length": 0.05}]})",
                                                  "content/sounds/Ding.json");
    // The name is the file name without folder and extension.
    EXPECT_EQ(recipe.name, "Ding");
    EXPECT_FALSE(recipe.IsTune());
    ASSERT_EQ(recipe.voices.size(), 2u);
    EXPECT_EQ(recipe.voices[0].wave, Waveform::Square);
    EXPECT_NEAR(recipe.voices[0].frequency, 440.0, 1e-9);
    // Giving only a release leaves the other envelope fields at their defaults, taken from the
    // struct itself so that the test survives a change to them.
    EXPECT_DOUBLE_EQ(recipe.voices[0].envelope.attack, Envelope{}.attack);
    // Noise needs no pitch and is stored with frequency 0.
    EXPECT_DOUBLE_EQ(recipe.voices[1].frequency, 0.0);
    EXPECT_DOUBLE_EQ(recipe.gain, 0.5);
    // The first voice starts at 0.1 s, sounds for 0.2 s and fades for 0.3 s, ending at 0.6 s. The
    // second runs alongside it from the start and adds nothing, so the result is the latest end
    // and not a sum.
    EXPECT_NEAR(recipe.Seconds(), 0.1 + 0.2 + 0.3, 1e-12);
}

TEST(SoundRecipeTest, ReadsATuneWithRestsHitsAndRepeats) {
    const SoundRecipe recipe = SoundRecipe::Parse(R"({"tempo": 120, "instruments": {
        "bell": [{"wave": "sine"}], "kick": [{"wave": "sine", "freq": 60, "length": 0.1}]},
        "tracks": [{"instrument": "bell", "notes": [["E5", 1.5], ["-", 0.5], [60, 2]]},
                   {"instrument": "kick", "repeat": 4, "notes": [["x", 1]]}]})",
                                                  kFile);
    ASSERT_TRUE(recipe.IsTune());
    ASSERT_EQ(recipe.tracks.size(), 2u);
    const std::vector<Note>& notes = recipe.tracks[0].notes;
    ASSERT_EQ(notes.size(), 3u);
    // A pitch may be a name or a plain number: "E5" becomes 76 and 60 stays 60. A rest and a hit
    // get marker values of their own.
    EXPECT_EQ(notes[0].pitch, 76);
    EXPECT_EQ(notes[1].pitch, Note::kRest);
    EXPECT_EQ(notes[2].pitch, 60);
    // Tracks refer to their instrument by index, here the kick after the bell.
    EXPECT_EQ(recipe.tracks[1].instrument, 1);
    EXPECT_EQ(recipe.tracks[1].notes[0].pitch, Note::kHit);
    // One beat repeated 4 times, which matches the bell's 1.5 + 0.5 + 2 beats; tracks of unequal
    // length are rejected.
    EXPECT_DOUBLE_EQ(recipe.tracks[1].Beats(), 4.0);
    EXPECT_DOUBLE_EQ(recipe.Seconds(), 2.0); // 4 beats at 120 a minute
}

TEST(SoundRecipeTest, PitchNames) {
    // An octave is 12 steps and C4 is 60, so E5 is 60 + 12 + 4 = 76 and Bb3 is 60 - 2 = 58. The
    // valid range is 0 to 127, and -1 marks a rejected name. G#9 would be 128 and Cb-1 would fall
    // below 0, so both are refused, as are lower-case letters, a missing octave and extra digits.
    const std::vector<std::pair<const char*, int>> cases = {
        {"C4", 60}, {"A4", 69},  {"E5", 76},  {"F#4", 66},  {"Bb3", 58},
        {"C-1", 0}, {"G9", 127}, {"G#9", -1}, {"Cb-1", -1}, {"H4", -1},
        {"c4", -1}, {"C", -1},   {"C44", -1}, {"E#", -1},   {"", -1}};
    for (const auto& [name, midi] : cases)
        EXPECT_EQ(SoundRecipe::PitchFromName(name), midi) << name;
}

TEST(SoundRecipeTest, MissingFileNamesIt) {
    try {
        SoundRecipe::Load("no/such/Sound.json");
        // Without this line a load that throws nothing would let the test pass.
        FAIL() << "a missing file loaded";
    } catch (const SoundRecipeError& e) {
        EXPECT_STREQ(e.what(), "no/such/Sound.json: cannot be read");
    }
}

} // namespace
} // namespace gp
