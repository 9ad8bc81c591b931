/*
 * Checks which device AudioDevice::Open chooses, then plays through the real mixer device with
 * SDL's disk driver. The driver is picked by environment variables, so these have to be set before
 * a device is opened and are restored afterwards. Unlike on the silent device, sound here advances
 * with the clock, so the mixer tests really wait and keep wide margins around clip ends. Where the
 * disk driver cannot be opened, they are skipped.
 */
#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace gp {
namespace {

/// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    // An empty m_old means the variable did not exist, so it is removed; one that was set to empty
    // text is set that way again.
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, perhaps over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Held as a bare pointer, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    std::optional<std::string> m_old;
};

AudioClip MakeTone(const std::string& name, double seconds) {
    AudioClip clip;
    clip.name = name;
    const auto frames = static_cast<std::size_t>(seconds * clip.sampleRate);
    for (std::size_t i = 0; i < frames; ++i) {
        // A square wave with a period of 100 frames: 0 to 49 are at 3000, 50 to 99 at -3000, the
        // same on both channels.
        const auto value = static_cast<int16_t>(i % 100 < 50 ? 3000 : -3000);
        clip.samples.push_back(value);
        clip.samples.push_back(value);
    }
    return clip;
}

TEST(AudioDeviceOpenTest, HeadlessIsSilentWithoutAWord) {
    std::vector<nlohmann::json> events;
    Trace::SetListener([&](const nlohmann::json& event) { events.push_back(event); });
    const std::unique_ptr<AudioDevice> device = AudioDevice::Open(true);
    // The listener refers to the local vector, so it is removed before that goes out of scope.
    Trace::SetListener(nullptr);
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST(AudioDeviceOpenTest, DummyDriverFallsBackToSilenceWithOneInformationMessage) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::vector<nlohmann::json> logs;
    Trace::SetListener([&](const nlohmann::json& event) {
        if (event["ev"] == "log")
            logs.push_back(event);
    });
    const std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
    Trace::SetListener(nullptr);
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
    // Stops the test unless there is exactly one entry, since the lines below index logs[0].
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "info");
    EXPECT_NE(logs[0]["msg"].get<std::string>().find("dummy"), std::string::npos) << logs[0];
}

// SDL's disk driver plays in real time into a file: the real mixer path with no sound card.
class MixerTest : public testing::Test {
protected:
    // Skipping here leaves out the test body, but GoogleTest still calls TearDown, which therefore
    // has to cope with a null device.
    void SetUp() override {
        std::string error;
        m_device = MixerAudioDevice::Open(error);
        if (!m_device)
            GTEST_SKIP() << "no disk audio driver: " << error;
    }
    void TearDown() override {
        // The device is closed before its output file is deleted. Both steps do nothing harmful
        // after a skipped SetUp: the pointer is null and remove accepts a missing file.
        m_device.reset();
        std::filesystem::remove(m_file);
    }

    /// Updates the device once a frame for the seconds, in real time.
    void Run(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            m_device->Update(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // The process id keeps test processes that run side by side from writing to one file. It must
    // be declared before m_output, which reads it.
    std::string m_file = (std::filesystem::temp_directory_path() /
                          ("giftpin-disk-audio-" + std::to_string(::getpid()) + ".raw"))
                             .string();
    // Members are built before SetUp and destroyed after TearDown, so both variables hold for the
    // device's whole life.
    ScopedEnv m_driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv m_output{"SDL_DISKAUDIOFILE", m_file};
    std::unique_ptr<MixerAudioDevice> m_device;
    AudioClip m_short = MakeTone("Short", 0.1);
    AudioClip m_half = MakeTone("Half", 0.5);
    AudioClip m_long = MakeTone("Long", 3.0);
};

TEST_F(MixerTest, OneShotFinishesWhileALoopAndAPausedSourceDoNot) {
    const std::unique_ptr<AudioSource> shot = m_device->CreateSource();
    const std::unique_ptr<AudioSource> loop = m_device->CreateSource();
    const std::unique_ptr<AudioSource> paused = m_device->CreateSource();
    shot->SetClip(&m_short);
    loop->SetClip(&m_short);
    paused->SetClip(&m_long);
    shot->Play();
    loop->Play();
    loop->SetLoop(true); // in the frame of Play, as the music does
    paused->Play();
    EXPECT_TRUE(shot->IsPlaying());
    Run(0.05);
    EXPECT_TRUE(loop->IsPlaying());
    paused->Pause();
    loop->SetVolume(0.3f);
    // About 0.65 s in, the 0.1 s shot is long over and the loop has gone round several times. The
    // paused clip lasts 3 s and could not have ended by itself, so its silence comes from Pause.
    Run(0.6);
    EXPECT_FALSE(shot->IsPlaying());
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FALSE(paused->IsPlaying());
    EXPECT_TRUE(paused->IsPaused());
    EXPECT_FLOAT_EQ(loop->Volume(), 0.3f);
}

TEST_F(MixerTest, ReplayRestartsAndManySourcesGetChannels) {
    std::vector<std::unique_ptr<AudioSource>> sources;
    // The 3 s clips keep all 40 sources sounding while a further one is played below, so that one
    // needs a channel of its own.
    for (int i = 0; i < 40; ++i) {
        sources.push_back(m_device->CreateSource());
        sources.back()->SetClip(&m_long);
        sources.back()->Play();
    }
    Run(0.05);
    for (const auto& source : sources)
        EXPECT_TRUE(source->IsPlaying());
    const std::unique_ptr<AudioSource> shot = m_device->CreateSource();
    shot->SetClip(&m_half);
    shot->Play();
    Run(0.3);
    shot->Play();
    // Without a restart the 0.5 s clip would have ended by now, 0.6 s after the first Play. The
    // last wait brings the second start to 0.8 s.
    Run(0.3);
    EXPECT_TRUE(shot->IsPlaying()) << "0.3 s into the second start of a 0.5 s clip";
    Run(0.5);
    EXPECT_FALSE(shot->IsPlaying());
}

} // namespace
} // namespace gp
