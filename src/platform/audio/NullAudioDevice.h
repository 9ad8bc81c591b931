#pragma once

#include "platform/audio/AudioDevice.h"

#include <vector>

namespace gp {

/// A device with no sound card: every source keeps its state as if it sounded, and a clip that
/// does not loop stops playing once Update has counted its length.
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

    std::vector<double> m_positions; ///< seconds into each slot's clip
};

} // namespace gp
