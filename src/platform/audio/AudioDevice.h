#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/EngineSystem.h"

#include <memory>
#include <vector>

namespace gp {

/// Where sources sound: the sound card, or a silent device that keeps the same state for
/// headless runs and tests. Register it with Engine::AddSystem so that it is updated once a
/// frame. Sources are owned by their makers; the device only knows the live ones.
class AudioDevice : public EngineSystem {
public:
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() override;

    /// The sound card through SDL_mixer, or the silent device when headless or when no card
    /// opens (then one information message says why). Never fails.
    static std::unique_ptr<AudioDevice> Open(bool headless);

    /// A new stopped source at full volume, without a clip or loop, owned by the caller.
    std::unique_ptr<AudioSource> CreateSource();

    /// Advances playback by one frame of real seconds: starts what Play asked for and ends
    /// clips that do not loop once they are over. Call once a frame.
    virtual void Update(double realSecondsElapsed) = 0;
    /// The engine's end of frame: Update with the frame's real seconds.
    void EndFrame(double realSeconds) override { Update(realSeconds); }

protected:
    AudioDevice() = default;

    /// The live sources by slot; a freed slot holds nullptr.
    const std::vector<AudioSource*>& Sources() const { return m_sources; }
    /// Whether Play started the source and nothing has stopped it since.
    static bool IsStarted(const AudioSource& source) {
        return source.m_state == AudioSource::State::Playing;
    }
    /// Marks a source whose clip is over as no longer playing.
    static void Finish(AudioSource& source) { source.m_state = AudioSource::State::Stopped; }

private:
    friend class AudioSource;

    /// The source in `slot` starts its clip from the beginning, stopping what it played.
    virtual void OnPlay(const AudioSource& source, int slot) = 0;
    /// The source in `slot` goes silent (pause, a new clip, or the source going away).
    virtual void OnStop(int slot) = 0;
    /// The source in `slot` has a new volume.
    virtual void OnVolume(const AudioSource& source, int slot) = 0;
    /// Whether the started source in `slot` still sounds.
    virtual bool IsSounding(int slot) const = 0;

    void Release(AudioSource& source);

    std::vector<AudioSource*> m_sources;
};

} // namespace gp
