#pragma once

#include "platform/audio/AudioClip.h"

namespace gp {

class AudioDevice;

/// Plays one clip at a time through the device that made it; owned by whoever asked for it.
/// Playing a source that is sounding starts it again from the beginning, so a source never
/// overlaps itself; different sources sound together. A source that outlives its device keeps
/// its settings and stays silent.
class AudioSource {
public:
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource();

    /// Sets the clip that Play starts; a different clip stops the one sounding. The clip must
    /// outlive the source and the device (a SoundLibrary's clips do).
    void SetClip(const AudioClip* clip);
    const AudioClip* Clip() const { return m_clip; }
    /// Sets the volume, clamped to 0..1; it reaches a sounding clip at once.
    void SetVolume(float volume);
    float Volume() const { return m_volume; }
    /// Sets whether the clip starts over when it ends; switching it on reaches a sounding clip
    /// at its end. Once a clip has started over it loops until Pause or the next Play.
    void SetLoop(bool loop);
    bool Loop() const { return m_loop; }

    /// Starts the clip from its beginning, restarting it if it sounds; without a clip nothing
    /// sounds. Traces "sound" with op "play" and the clip's name.
    void Play();
    /// Stops a sounding clip where it is; the next Play starts it from the beginning. Traces
    /// "sound" with op "pause" and the clip's name.
    void Pause();
    /// True from Play until Pause, or until a clip that does not loop has ended.
    bool IsPlaying() const;
    /// True once Pause has stopped a sounding clip, until the next Play or a new clip.
    bool IsPaused() const { return m_state == State::Paused; }

private:
    friend class AudioDevice;
    enum class State { Stopped, Playing, Paused };

    AudioSource(AudioDevice& device, int slot) : m_device(&device), m_slot(slot) {}
    void Emit(const char* op) const;

    AudioDevice* m_device;
    int m_slot;
    const AudioClip* m_clip = nullptr;
    float m_volume = 1.0f;
    bool m_loop = false;
    State m_state = State::Stopped;
};

} // namespace gp
