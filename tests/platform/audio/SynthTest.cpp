/*
 * Renders short JSON recipes and judges the result by measuring its samples, with no stored audio
 * to compare against. A recipe goes through RenderText to a stereo clip, Left cuts it to one
 * channel, and Peak and CrossingsPerSecond then measure loudness and pitch over a window. At turns
 * seconds into the frame numbers that bound those windows. Looking at one channel is enough as
 * long as both carry the same samples, which the first test checks frame by frame.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace gp {
namespace {

const char* const kFile = "content/sounds/Test.json";

AudioClip RenderText(const std::string& text) {
    return Synth::Render(SoundRecipe::Parse(text, kFile));
}

std::vector<int> Left(const AudioClip& clip) {
    std::vector<int> left;
    for (std::size_t i = 0; i < clip.samples.size(); i += 2)
        left.push_back(clip.samples[i]);
    return left;
}

// The end is cut to the vector's size, so a window past the end gives 0 and looks like silence.
// Check the length first where silence is what a test expects.
int Peak(const std::vector<int>& samples, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

/// Upward zero crossings a second over a stretch: the pitch of a plain tone.
double CrossingsPerSecond(const std::vector<int>& samples, std::size_t from, std::size_t to) {
    // Unlike Peak, this does not cut the window: `to` must be at most the vector's size and
    // greater than `from`, or the loop reads past the end or the division is by zero.
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    // Over 0.4 s (17640 frames) a 440 Hz tone crosses 176 times, and 176 * 44100 / 17640 = 440.
    // One crossing more or less shifts that by 2.5 Hz; over 0.05 s it shifts it by 20 Hz.
    return crossings * static_cast<double>(Synth::kSampleRate) / static_cast<double>(to - from);
}

// Rounds to the nearest frame, since a product that lands just under a whole number would lose a
// frame if cut off. The result counts frames, not interleaved samples.
std::size_t At(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * Synth::kSampleRate));
}

TEST(SynthTest, EffectIsStereoOfTheRecipesLengthAndNamedForIt) {
    const AudioClip clip = RenderText(R"({"voices": [
        {"wave": "sine", "freq": 440, "length": 0.2, "envelope": {"release": 0.1}},
        {"wave": "noise", "start": 0.25, "length": 0.1, "envelope": {"release": 0.05}}]})");
    EXPECT_EQ(clip.name, "Test");
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_EQ(clip.channels, 2);
    // The second voice ends last: 0.25 start + 0.1 length + 0.05 release = 0.4 s, against 0.3 s
    // for the first. Each frame holds two samples, hence the doubling.
    EXPECT_EQ(clip.samples.size(), 2 * At(0.4));
    EXPECT_NEAR(clip.Seconds(), 0.4f, 1e-4f);
    for (std::size_t i = 0; i < clip.samples.size(); i += 2)
        ASSERT_EQ(clip.samples[i], clip.samples[i + 1]) << "frame " << i / 2;
}

TEST(SynthTest, SameRecipeSameSamplesNoiseIncluded) {
    const char* text = R"({"voices": [
        {"wave": "noise", "length": 0.1, "lowPass": 3000},
        {"wave": "noise", "freq": 200, "length": 0.1, "highPass": 100},
        {"wave": "saw", "freq": 300, "freqEnd": 100, "length": 0.1,
         "vibrato": {"rate": 6, "depth": 1}}]})";
    const AudioClip first = RenderText(text);
    const AudioClip second = RenderText(text);
    EXPECT_EQ(first.samples, second.samples);
    // Two silent clips would also compare equal, so the clip must be audible too.
    EXPECT_GT(Peak(Left(first), 0, At(0.1)), 1000);
}

// Each waveform sounds at the pitch asked for, whether given in Hz or as a note name.
struct ToneCase {
    const char* wave;
    // A whole JSON key and value, pasted into the voice as it stands.
    const char* pitch;
    double hz;
};

class SynthToneTest : public testing::TestWithParam<ToneCase> {};

TEST_P(SynthToneTest, SoundsAtItsPitch) {
    const ToneCase& tone = GetParam();
    const std::vector<int> left =
        Left(RenderText(std::string(R"({"voices": [{"wave": ")") + tone.wave + "\", " + tone.pitch +
                        R"(, "length": 0.5}]})"));
    EXPECT_GT(Peak(left, 0, left.size()), 20000) << tone.wave;
    // The window leaves out the first and last 0.05 s of the note. At 220 Hz the 2% margin is 4.4
    // Hz, which still allows for one miscounted crossing (2.5 Hz).
    EXPECT_NEAR(CrossingsPerSecond(left, At(0.05), At(0.45)), tone.hz, tone.hz * 0.02) << tone.wave;
}

INSTANTIATE_TEST_SUITE_P(Waves, SynthToneTest,
                         testing::Values(ToneCase{"sine", R"("freq": 440)", 440.0},
                                         ToneCase{"square", R"("freq": 220)", 220.0},
                                         ToneCase{"triangle", R"("note": "C5")", 523.25},
                                         ToneCase{"saw", R"("note": 57)", 220.0}));

TEST(SynthTest, OvertonesAboveTheSampleRateStayBounded) {
    // 20 kHz times 50 would step the phase past whole cycles; it must not read out of its table.
    const std::vector<int> left = Left(RenderText(R"({"voices": [{"wave": "sine", "freq": 20000,
        "ratio": 50, "length": 0.1, "vibrato": {"rate": 5, "depth": 12}}]})"));
    // The recipe gives no envelope, so the 0.05 s beyond its length is the default release.
    EXPECT_EQ(left.size(), At(0.15));
    EXPECT_GT(Peak(left, 0, left.size()), 1000);
}

TEST(SynthTest, PitchSweepsFromStartToEnd) {
    const std::vector<int> left =
        Left(RenderText(R"({"voices": [{"wave": "sine", "freq": 800, "freqEnd": 200,
        "length": 1.0, "envelope": {"attack": 0}}]})"));
    // The pitch already falls inside the window: at its middle, 0.025 s, it is 800 * (1/4)^0.025,
    // about 773 Hz. The margins here are at least the 20 Hz that one crossing is worth.
    EXPECT_NEAR(CrossingsPerSecond(left, 0, At(0.05)), 780.0, 40.0);
    EXPECT_NEAR(CrossingsPerSecond(left, At(0.95), At(1.0)), 205.0, 20.0);
    // Exponential: half-way in time is half-way in pitch (400 Hz), not the mean (500 Hz).
    EXPECT_NEAR(CrossingsPerSecond(left, At(0.475), At(0.525)), 400.0, 30.0);
}

TEST(SynthTest, EnvelopeShapesTheLevel) {
    const std::vector<int> left =
        Left(RenderText(R"({"voices": [{"wave": "sine", "freq": 500, "length": 0.5,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})"));
    const int full = Peak(left, At(0.095), At(0.105));
    EXPECT_LT(Peak(left, 0, At(0.02)), full / 4) << "attack";
    EXPECT_NEAR(Peak(left, At(0.4), At(0.5)), full / 2, full / 20) << "sustain";
    // Release starts at 0.5 s from half level. A straight fall would still be at a quarter of full
    // at 0.6 s, so this bound needs a curve that drops faster at first.
    EXPECT_LT(Peak(left, At(0.6), At(0.7)), full / 20) << "release";
    EXPECT_EQ(left.size(), At(0.7));
}

TEST(SynthTest, LowPassDarkensAndHighPassThinsNoise) {
    const auto crossings = [](const char* filter) {
        const std::vector<int> left = Left(RenderText(
            std::string(R"({"voices": [{"wave": "noise", "length": 0.5)") + filter + "}]}"));
        return CrossingsPerSecond(left, 0, left.size());
    };
    const double plain = crossings("");
    EXPECT_LT(crossings(R"(, "lowPass": 500)"), plain / 4);
    EXPECT_GT(crossings(R"(, "highPass": 8000)"), plain);
}

TEST(SynthTest, TuneLastsItsBeatsAndLoopsWithoutASeam) {
    // Two beats at 120 a minute: one second. The second note rings past the end of the loop.
    const std::vector<int> left = Left(RenderText(R"({"tempo": 120, "instruments": {
        "bell": [{"wave": "sine", "envelope": {"attack": 0.001, "release": 0.3}}]},
        "tracks": [{"instrument": "bell", "notes": [["-", 1], ["A4", 1]]}]})"));
    ASSERT_EQ(left.size(), At(1.0));
    // A beat is 0.5 s, so the note starts at 0.5 s and its 0.3 s release wraps round to cover 0 to
    // 0.3 s. The window sits between that tail and the note.
    EXPECT_EQ(Peak(left, At(0.32), At(0.49)), 0) << "the rest stays silent";
    EXPECT_GT(Peak(left, At(0.55), At(0.95)), 20000);
    EXPECT_GT(Peak(left, 0, At(0.05)), 1000) << "the release folds back onto the start";
    EXPECT_LT(std::abs(left.front() - left.back()), 3000) << "no jump where the loop repeats";
}

TEST(SynthTest, TuneTracksPlayTogether) {
    const char* head = R"({"tempo": 60, "instruments": {"low": [{"wave": "sine"}],
        "kick": [{"wave": "noise", "length": 0.05, "envelope": {"release": 0.01}}]}, "tracks": [)";
    const std::vector<int> melody =
        Left(RenderText(std::string(head) + R"({"instrument": "low", "notes": [["C3", 2]]}]})"));
    const std::vector<int> both =
        Left(RenderText(std::string(head) + R"({"instrument": "low", "notes": [["C3", 2]]},
            {"instrument": "kick", "gain": 0.5, "repeat": 2, "notes": [["-", 0.5], ["x", 0.5]]}]})"));
    ASSERT_EQ(melody.size(), both.size());
    EXPECT_EQ(melody[At(0.25)], both[At(0.25)]) << "nothing but the melody before the first hit";
    // At one beat a second the kick's pattern lasts 1 s, with its hit at 0.5 s; the repeat puts
    // another at 1.5 s. Both probes fall 0.02 s into a hit, within its 0.05 s length.
    EXPECT_NE(melody[At(0.52)], both[At(0.52)]) << "the hit is mixed in";
    EXPECT_NE(melody[At(1.52)], both[At(1.52)]) << "and repeated";
}

TEST(SynthTest, LoudMixClampsInsteadOfWrapping) {
    // Four times too loud: a 100 Hz sine must stay a flattened sine, positive for its first
    // half cycle and negative for the second.
    const std::vector<int> left = Left(RenderText(R"({"gain": 4, "voices": [
        {"wave": "sine", "freq": 100, "length": 0.2, "envelope": {"attack": 0}}]})"));
    // Peak takes absolute values, so this also fixes the negative limit at -32767; a sample of
    // -32768 would give 32768 here.
    EXPECT_EQ(Peak(left, 0, left.size()), 32767);
    for (std::size_t i = At(0.0002); i < At(0.0048); ++i)
        ASSERT_GT(left[i], 0) << "sample " << i;
    for (std::size_t i = At(0.0052); i < At(0.0098); ++i)
        ASSERT_LT(left[i], 0) << "sample " << i;
}

} // namespace
} // namespace gp
