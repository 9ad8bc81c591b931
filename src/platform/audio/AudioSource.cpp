/*
 * Holds a source's settings and state and passes changes to its device by slot while it has one.
 * The state records what was asked for, and the device knows whether the clip still sounds;
 * IsPlaying needs both.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Trace.h"

#include <algorithm>

namespace gp {

AudioSource::~AudioSource() {
    if (m_device)
        m_device->Release(*this);
}

void AudioSource::SetClip(const AudioClip* clip) {
    if (clip == m_clip)
        return;
    m_clip = clip;
    m_state = State::Stopped;
    if (m_device)
        m_device->OnStop(m_slot);
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_device)
        m_device->OnVolume(*this, m_slot);
}

void AudioSource::SetLoop(bool loop) {
    // The device is not told; MixerAudioDevice reads Loop() in its own Update.
    m_loop = loop;
}

void AudioSource::Play() {
    Emit("play");
    if (!m_clip || !m_device)
        return;
    m_state = State::Playing;
    m_device->OnPlay(*this, m_slot);
}

void AudioSource::Pause() {
    Emit("pause");
    // A clip that has already ended is not marked as paused. A true IsPlaying also means m_device
    // is set, so it is used below without a test.
    if (!IsPlaying())
        return;
    m_state = State::Paused;
    m_device->OnStop(m_slot);
}

bool AudioSource::IsPlaying() const {
    return m_state == State::Playing && m_device && m_device->IsSounding(m_slot);
}

void AudioSource::Emit(const char* op) const {
    if (Trace::Enabled())
        Trace::Emit("sound", {{"op", op}, {"name", m_clip ? m_clip->name : std::string()}});
}

} // namespace gp
