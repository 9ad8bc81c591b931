/*
 * Keeps time for started sources without making a sound: OnPlay clears the slot's voice, and
 * Update adds the elapsed seconds to it until the clip wraps or is finished.
 */
#include "platform/audio/NullAudioDevice.h"

#include <cmath>

namespace gp {

void NullAudioDevice::OnPlay(const AudioSource& /*source*/, int slot) {
    const auto index = static_cast<std::size_t>(slot);
    if (m_voices.size() <= index)
        m_voices.resize(index + 1);
    m_voices[index] = Voice{};
}

void NullAudioDevice::Update(double realSecondsElapsed) {
    const std::vector<AudioSource*>& sources = Sources();
    for (std::size_t slot = 0; slot < sources.size(); ++slot) {
        AudioSource* source = sources[slot];
        if (!source || !IsStarted(*source))
            continue;
        Voice& voice = m_voices[slot];
        const double length = source->Clip()->Seconds();
        voice.position += realSecondsElapsed;
        if (voice.position < length)
            continue;
        // The loop flag counts only at the clip's end and then stays latched: 2.5 s into a looping
        // 2 s clip becomes 0.5 s. A clip of zero length finishes instead.
        voice.looping = voice.looping || source->Loop();
        if (voice.looping && length > 0.0)
            voice.position = std::fmod(voice.position, length);
        else
            Finish(*source);
    }
}

} // namespace gp
