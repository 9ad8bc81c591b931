/*
 * Tests sources on the silent device, where a clip's progress depends on the time passed to
 * Update, so a test can step to a chosen moment without a sound card and without waiting.
 * CreateSource hands out the sources, SetClip gives them a clip by pointer, and IsPlaying and
 * IsPaused are read after a counted number of frames. The fixture owns the device and clips and
 * gathers trace events through a listener. The last two tests build their own device, to cover a
 * source that outlives it and updates that come from the engine.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace gp {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Each frame holds two samples, so half a second is sampleRate / 2 frames and sampleRate samples.
// The cast cuts to whole frames before the doubling, which keeps the count even.
AudioClip MakeClip(const std::string& name, double seconds) {
    AudioClip clip;
    clip.name = name;
    clip.samples.assign(static_cast<std::size_t>(seconds * clip.sampleRate) * 2, 1000);
    return clip;
}

// A silent device, two clips and every trace event the test causes.
class NullSourceTest : public testing::Test {
protected:
    void SetUp() override {
        Trace::SetListener([this](const nlohmann::json& event) { m_events.push_back(event); });
    }
    // The listener holds this and writes to m_events, which is destroyed before m_device because
    // it is declared later. Clearing it here means that nothing the device traces while it is
    // destroyed can reach a dead vector.
    void TearDown() override { Trace::SetListener(nullptr); }

    /// Runs frames of 1/60 s until the seconds have passed.
    void Run(double seconds) {
        // Repeated adding of 1/60 can leave done a hair below the exact sum. The margin keeps
        // Run(0.2) at 12 frames; without it such a sum could let a thirteenth through.
        for (double done = 0.0; done + 1e-9 < seconds; done += kFrame)
            m_device.Update(kFrame);
    }

    // Keeps just the op and name of each sound event, so a comparison does not depend on other
    // fields. The const operator[] needs its key to exist: events must carry "ev", and sound
    // events "op" and "name".
    std::vector<nlohmann::json> SoundEvents() const {
        std::vector<nlohmann::json> sounds;
        for (const nlohmann::json& event : m_events)
            if (event["ev"] == "sound")
                sounds.push_back({{"op", event["op"]}, {"name", event["name"]}});
        return sounds;
    }

    NullAudioDevice m_device;
    // Sources keep a pointer to their clip. Those made in a test body are destroyed before the
    // fixture's members, so the clips outlive them.
    AudioClip m_half = MakeClip("Half", 0.5);
    AudioClip m_whole = MakeClip("Whole", 1.0);
    std::vector<nlohmann::json> m_events;
};

TEST_F(NullSourceTest, NewSourceIsStoppedAtFullVolumeWithoutClipOrLoop) {
    const std::unique_ptr<AudioSource> source = m_device.CreateSource();
    EXPECT_EQ(source->Clip(), nullptr);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
    EXPECT_FALSE(source->Loop());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
}

// A few steps on one source holding the half-second clip, and where they leave it.
enum class Step { Play, Pause, Loop, NewClip, NoClip, Wait02, Wait06 };

// The flags are the state expected after the last step; both false means stopped, whether the
// source ended, lost its clip or was not started.
struct StateCase {
    const char* what;
    std::vector<Step> steps;
    bool playing;
    bool paused;
};

// GoogleTest finds this overload through the namespace of StateCase and shows the label when a
// case fails, so it has to stay beside the type.
void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.what;
}

class NullSourceStateTest : public NullSourceTest, public testing::WithParamInterface<StateCase> {};

TEST_P(NullSourceStateTest, EndsInTheExpectedState) {
    const std::unique_ptr<AudioSource> source = m_device.CreateSource();
    // Each case begins stopped with the 0.5 s clip, so Wait02 stays inside it and Wait06 runs past
    // its end. NewClip swaps in the 1 s clip, which Wait06 does not finish.
    source->SetClip(&m_half);
    for (const Step step : GetParam().steps) {
        switch (step) {
        case Step::Play:
            source->Play();
            break;
        case Step::Pause:
            source->Pause();
            break;
        case Step::Loop:
            source->SetLoop(true);
            break;
        case Step::NewClip:
            source->SetClip(&m_whole);
            break;
        case Step::NoClip:
            source->SetClip(nullptr);
            break;
        case Step::Wait02:
            Run(0.2);
            break;
        case Step::Wait06:
            Run(0.6);
            break;
        }
    }
    EXPECT_EQ(source->IsPlaying(), GetParam().playing);
    EXPECT_EQ(source->IsPaused(), GetParam().paused);
}

using S = Step;
// Some cases differ by one step to pin down a rule. Play and Wait06 is 36 frames, 0.6 s, and ends
// the 0.5 s clip; with Pause between them the source is still paused, as the wait did not count.
// Setting the loop after Play but before the first update still takes effect. Pause acts on a
// sounding source alone: before a start or after the end it leaves the source stopped.
INSTANTIATE_TEST_SUITE_P(
    Steps, NullSourceStateTest,
    testing::Values(
        StateCase{"play", {S::Play}, true, false},
        StateCase{"play then pause", {S::Play, S::Wait02, S::Pause}, false, true},
        StateCase{"pause before any play", {S::Pause}, false, false},
        StateCase{"play after pause", {S::Play, S::Pause, S::Play}, true, false},
        StateCase{"a one-shot past its end", {S::Play, S::Wait06}, false, false},
        StateCase{"pause after a one-shot ended", {S::Play, S::Wait06, S::Pause}, false, false},
        StateCase{"a loop past its end", {S::Loop, S::Play, S::Wait06}, true, false},
        StateCase{"loop set just after play", {S::Play, S::Loop, S::Wait06}, true, false},
        StateCase{"paused time does not run", {S::Play, S::Pause, S::Wait06}, false, true},
        StateCase{"a new clip stops the old", {S::Play, S::NewClip}, false, false},
        StateCase{"play the new clip", {S::Play, S::NewClip, S::Play, S::Wait06}, true, false},
        StateCase{"play without a clip", {S::NoClip, S::Play}, false, false}));

TEST_F(NullSourceTest, OneShotPlaysForItsLengthThenStops) {
    const std::unique_ptr<AudioSource> source = m_device.CreateSource();
    source->SetClip(&m_half);
    source->Play();
    for (int frame = 0; frame < 29; ++frame) // 0.483 s
        m_device.Update(kFrame);
    EXPECT_TRUE(source->IsPlaying());
    // Frame 30 lands on 0.5 s, where rounding could decide either way, so the state is read at
    // frame 31 instead.
    m_device.Update(kFrame);
    m_device.Update(kFrame); // 0.517 s
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
}

// By the second check 0.8 s have passed since the first Play. The source can still be sounding
// only if the second Play went back to the beginning; 0.15 s more makes 0.55 s and ends it.
TEST_F(NullSourceTest, PlayingASoundingSourceStartsItAgain) {
    const std::unique_ptr<AudioSource> source = m_device.CreateSource();
    source->SetClip(&m_half);
    source->Play();
    Run(0.4);
    source->Play();
    Run(0.4);
    EXPECT_TRUE(source->IsPlaying()) << "0.4 s into the second start of a 0.5 s clip";
    Run(0.15);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(NullSourceTest, LoopingSourcePlaysOnUntilPausedAndPlayedWithoutLoop) {
    const std::unique_ptr<AudioSource> source = m_device.CreateSource();
    source->SetClip(&m_half);
    source->SetLoop(true);
    source->Play();
    Run(5.0);
    EXPECT_TRUE(source->IsPlaying());
    // Clearing the loop here does not end the sound: the clip has already repeated, and two more
    // clip lengths pass with it still playing. The change counts from the next Play.
    source->SetLoop(false);
    Run(1.0);
    EXPECT_TRUE(source->IsPlaying()) << "a clip that has started over loops until paused";
    source->Pause();
    source->Play();
    // At most 0.5 s of clip can be left after Play, so 0.55 s ends it wherever playback picked up.
    Run(0.55);
    EXPECT_FALSE(source->IsPlaying()) << "played again without the loop, it plays once";
}

TEST_F(NullSourceTest, SourcesPlayTogetherAndApart) {
    const std::unique_ptr<AudioSource> half = m_device.CreateSource();
    const std::unique_ptr<AudioSource> whole = m_device.CreateSource();
    half->SetClip(&m_half);
    whole->SetClip(&m_whole);
    half->Play();
    whole->Play();
    EXPECT_TRUE(half->IsPlaying());
    EXPECT_TRUE(whole->IsPlaying());
    Run(0.6);
    EXPECT_FALSE(half->IsPlaying());
    EXPECT_TRUE(whole->IsPlaying());
    // A source that ran out can be started again without setting its clip anew, and pausing the
    // other one leaves it sounding.
    half->Play();
    whole->Pause();
    EXPECT_TRUE(half->IsPlaying());
    EXPECT_TRUE(whole->IsPaused());
}

TEST_F(NullSourceTest, VolumeIsClampedAndChangesWhilePlaying) {
    const std::unique_ptr<AudioSource> source = m_device.CreateSource();
    source->SetClip(&m_whole);
    source->Play();
    source->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.25f);
    EXPECT_TRUE(source->IsPlaying());
    // Values outside 0 to 1 are pulled to the nearer end: 3.0 reads back as 1.0 and -1.0 as 0.0.
    // Volume zero is not a pause, so the clip runs on.
    source->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
    EXPECT_TRUE(source->IsPlaying()) << "silenced by volume, still playing";
}

TEST_F(NullSourceTest, PlayAndPauseAreTracedWithTheClipName) {
    const std::unique_ptr<AudioSource> source = m_device.CreateSource();
    source->Play();
    source->SetClip(&m_half);
    source->Play();
    source->Pause();
    source->SetVolume(0.5f);
    // A Play with no clip is traced as well, although it starts nothing. SetClip on a stopped
    // source and SetVolume add no sound event.
    const std::vector<nlohmann::json> expected = {{{"op", "play"}, {"name", ""}},
                                                  {{"op", "play"}, {"name", "Half"}},
                                                  {{"op", "pause"}, {"name", "Half"}}};
    EXPECT_EQ(SoundEvents(), expected);
}

TEST_F(NullSourceTest, ANewSourceInAFreedPlaceStartsFresh) {
    std::unique_ptr<AudioSource> first = m_device.CreateSource();
    const std::unique_ptr<AudioSource> other = m_device.CreateSource();
    first->SetClip(&m_half);
    first->Play();
    other->SetClip(&m_whole);
    other->Play();
    // The first source is destroyed while sounding, so the next one would show leftover state if
    // it took over anything. The other source must be untouched by both the removal and the new
    // arrival.
    first.reset();
    const std::unique_ptr<AudioSource> second = m_device.CreateSource();
    EXPECT_FALSE(second->IsPlaying());
    second->SetClip(&m_half);
    second->Play();
    Run(0.4);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
    // Now 0.6 s in, past the end of the half-second clip but not of the one-second clip.
    Run(0.2);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
}

TEST(AudioDeviceTest, SourceThatOutlivesItsDeviceIsSilentButKeepsItsSettings) {
    const AudioClip clip = MakeClip("Half", 0.5);
    auto device = std::make_unique<NullAudioDevice>();
    const std::unique_ptr<AudioSource> source = device->CreateSource();
    source->SetClip(&clip);
    source->SetVolume(0.5f);
    source->SetLoop(true);
    source->Play();
    // The device goes first on purpose. From here on Play has no effect, while clip, volume and
    // loop are still stored and can be read and changed.
    device.reset();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    source->SetVolume(0.75f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Clip(), &clip);
    EXPECT_FLOAT_EQ(source->Volume(), 0.75f);
    EXPECT_TRUE(source->Loop());
}

TEST(AudioDeviceTest, TheEngineDrivesTheDeviceOncePerFrame) {
    const AudioClip clip = MakeClip("Tenth", 0.1);
    Engine engine;
    const std::unique_ptr<AudioDevice> device = AudioDevice::Open(true);
    engine.AddSystem(*device);
    const std::unique_ptr<AudioSource> source = device->CreateSource();
    source->SetClip(&clip);
    source->Play();
    // Five frames are below 0.1 s and seven above, leaving out the sixth, which falls right on the
    // end. Two updates a frame would already reach 0.167 s here and fail the first check.
    engine.RunFrames(5); // 0.083 s
    EXPECT_TRUE(source->IsPlaying());
    engine.RunFrames(2); // 0.117 s
    EXPECT_FALSE(source->IsPlaying());
    // The engine is declared before the device and so outlives it; the device is taken out before
    // it is destroyed.
    engine.RemoveSystem(*device);
}

} // namespace
} // namespace gp
