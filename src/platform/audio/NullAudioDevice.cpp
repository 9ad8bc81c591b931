#include "platform/audio/NullAudioDevice.h"

#include <cmath>

namespace gp {

void NullAudioDevice::OnPlay(const AudioSource& /*source*/, int slot) {
    const auto index = static_cast<std::size_t>(slot);
    if (m_positions.size() <= index)
        m_positions.resize(index + 1);
    m_positions[index] = 0.0;
}

void NullAudioDevice::Update(double realSecondsElapsed) {
    const std::vector<AudioSource*>& sources = Sources();
    for (std::size_t slot = 0; slot < sources.size(); ++slot) {
        AudioSource* source = sources[slot];
        if (!source || !IsStarted(*source))
            continue;
        double& position = m_positions[slot];
        const double length = source->Clip()->Seconds();
        position += realSecondsElapsed;
        if (position < length)
            continue;
        if (source->Loop() && length > 0.0)
            position = std::fmod(position, length);
        else
            Finish(*source);
    }
}

} // namespace gp
