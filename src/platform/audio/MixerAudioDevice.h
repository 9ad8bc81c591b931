#pragma once

#include "platform/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace gp {

/// The sound card through SDL_mixer, at 44100 Hz, 16-bit stereo: one mixer channel per source.
/// Play hands the clip to the mixer at the next Update, so a loop flag set in the same frame
/// is honoured from the first pass.
class MixerAudioDevice final : public AudioDevice {
public:
    /// Opens the sound card; nullptr with the reason in `error` when there is none, including
    /// when SDL's audio driver is the dummy one.
    static std::unique_ptr<MixerAudioDevice> Open(std::string& error);
    ~MixerAudioDevice() override;

    /// Starts the clips that Play asked for, restarts clips whose loop was switched on while
    /// they played, and ends one-shots whose channel has finished.
    void Update(double realSecondsElapsed) override;

private:
    MixerAudioDevice() = default;

    void OnPlay(const AudioSource& source, int slot) override;
    void OnStop(int slot) override;
    void OnVolume(const AudioSource& source, int slot) override;
    bool IsSounding(int slot) const override;

    void Start(AudioSource& source, int slot);
    void EnsureChannel(int slot);
    Mix_Chunk* ChunkFor(const AudioClip& clip);

    std::unordered_map<const AudioClip*, Mix_Chunk*> m_chunks;
    std::vector<char> m_pending; ///< per slot: Play was asked for since the last Update
    int m_channels = 0;
};

} // namespace gp
