#pragma once

#include "platform/audio/AudioDevice.h"

#include <vector>

namespace gp {

/// A device with no sound card: every source keeps its state as if it sounded, and a clip that
/// does not loop stops playing once Update has counted its length. Like the sound card, a clip
/// that has started over keeps looping until it is paused or played again.
class NullAudioDevice final : public AudioDevice {
public:
    NullAudioDevice() = default;

    /// Moves every playing clip on by the seconds; ends one-shots that have reached their end.
    void Update(double realSecondsElapsed) override;

private:
    void OnPlay(const AudioSource& source, int slot) override;
    void OnStop(int /*slot*/) override {}
    void OnVolume(const AudioSource& /*source*/, int /*slot*/) override {}
    bool IsSounding(int /*slot*/) const override { return true; }

    struct Voice {
        double position = 0.0; ///< seconds into the clip
        bool looping = false;  ///< the clip has started over since Play
    };
    std::vector<Voice> m_voices; ///< by slot
};

} // namespace gp
