/*
 * Chooses the device that plays sound and ties each source to a numbered slot. CreateSource puts
 * the source's address in a slot, and Release clears it when the source is destroyed, so the
 * number can be used again.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <string>

namespace gp {

AudioDevice::~AudioDevice() {
    // Sources can outlive the device. With m_device cleared, their later calls and their
    // destructors no longer reach it.
    for (AudioSource* source : m_sources)
        if (source) {
            source->m_device = nullptr;
            source->m_state = AudioSource::State::Stopped;
        }
}

std::unique_ptr<AudioDevice> AudioDevice::Open(bool headless) {
    if (headless)
        return std::make_unique<NullAudioDevice>();
    std::string error;
    if (std::unique_ptr<AudioDevice> mixer = MixerAudioDevice::Open(error))
        return mixer;
    Log::Info("no sound: " + error + "; the game plays silently");
    return std::make_unique<NullAudioDevice>();
}

std::unique_ptr<AudioSource> AudioDevice::CreateSource() {
    // The first freed slot is used again: with {A, nullptr, C} the new source gets slot 1.
    auto free = std::find(m_sources.begin(), m_sources.end(), nullptr);
    if (free == m_sources.end())
        free = m_sources.insert(m_sources.end(), nullptr);
    const auto slot = static_cast<int>(free - m_sources.begin());
    std::unique_ptr<AudioSource> source(new AudioSource(*this, slot));
    *free = source.get();
    return source;
}

void AudioDevice::Release(AudioSource& source) {
    // Silenced first, so the next source in this slot does not take over a sounding clip.
    OnStop(source.m_slot);
    m_sources[static_cast<std::size_t>(source.m_slot)] = nullptr;
}

} // namespace gp
