/*
 * Plays sources through SDL_mixer, with a source's slot number as its mixer channel. OnPlay only
 * silences the channel and marks it pending; the next Update starts it, so several Play calls
 * within a frame start the clip once. Update also restarts looping clips that have run out and
 * finishes the others. m_pending has one entry per channel, and EnsureChannel grows both together.
 */
#include "platform/audio/MixerAudioDevice.h"

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gp {

namespace {

constexpr int kBufferFrames = 1024;
constexpr int kFirstChannels = 16;

// MIX_MAX_VOLUME is 128, so 0.5 gives 64.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * static_cast<float>(MIX_MAX_VOLUME)));
}

} // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio does not start (") + SDL_GetError() + ")";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // The dummy driver makes no sound, so it counts as a failure and the caller can choose the
    // silent device.
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        error = "the audio driver is the dummy one";
        return nullptr;
    }
    // No format changes allowed: SDL converts for the card, so clips go to the mixer as they are.
    if (Mix_OpenAudioDevice(Synth::kSampleRate, AUDIO_S16SYS, Synth::kChannels, kBufferFrames,
                            nullptr, 0) != 0) {
        // The message is taken before the subsystem is shut down, which could replace it.
        error = std::string("the sound card does not open (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice());
}

// The order matters: channels stop before the chunks they read are freed, and the mixer closes
// before SDL's audio goes. Freeing a chunk leaves the clip's samples alone, since
// Mix_QuickLoad_RAW does not take ownership of them.
MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    for (const auto& [clip, chunk] : m_chunks)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioDevice::Update(double /*realSecondsElapsed*/) {
    const std::vector<AudioSource*>& sources = Sources();
    for (std::size_t index = 0; index < sources.size(); ++index) {
        AudioSource* source = sources[index];
        if (!source || !IsStarted(*source))
            continue;
        const auto slot = static_cast<int>(index);
        const bool pending = m_pending[index] != 0;
        m_pending[index] = 0;
        // The second case catches a loop switched on while the clip was playing once: its channel
        // runs out, then starts again with endless looping.
        if (pending || (source->Loop() && Mix_Playing(slot) == 0))
            Start(*source, slot);
        else if (Mix_Playing(slot) == 0)
            Finish(*source);
    }
}

// The volume is set before playing so that the clip begins at the right level. A failed start
// finishes the source, so it is not tried again each frame.
void MixerAudioDevice::Start(AudioSource& source, int slot) {
    Mix_Volume(slot, MixerVolume(source.Volume()));
    if (Mix_PlayChannel(slot, ChunkFor(*source.Clip()), source.Loop() ? -1 : 0) < 0) {
        Log::Warning("sound \"" + source.Clip()->name + "\" does not play (" + Mix_GetError() +
                     ")");
        Finish(source);
    }
}

void MixerAudioDevice::OnPlay(const AudioSource& /*source*/, int slot) {
    EnsureChannel(slot);
    Mix_HaltChannel(slot);
    m_pending[static_cast<std::size_t>(slot)] = 1;
}

void MixerAudioDevice::OnStop(int slot) {
    // A slot beyond the channels has never been played, so there is nothing to stop.
    if (slot >= m_channels)
        return;
    m_pending[static_cast<std::size_t>(slot)] = 0;
    Mix_HaltChannel(slot);
}

void MixerAudioDevice::OnVolume(const AudioSource& source, int slot) {
    // Skipping a slot without a channel loses nothing, as Start applies the volume again.
    if (slot < m_channels)
        Mix_Volume(slot, MixerVolume(source.Volume()));
}

// A pending clip counts as sounding, so IsPlaying is true right after Play, before Update has
// started the channel.
bool MixerAudioDevice::IsSounding(int slot) const {
    return slot < m_channels &&
           (m_pending[static_cast<std::size_t>(slot)] != 0 || Mix_Playing(slot) != 0);
}

void MixerAudioDevice::EnsureChannel(int slot) {
    if (slot < m_channels)
        return;
    // At least doubles, so that growth is rare: slot 16 with 16 channels gives max(17, 32, 16) =
    // 32. The new m_pending entries are 0.
    m_channels = std::max({slot + 1, m_channels * 2, kFirstChannels});
    Mix_AllocateChannels(m_channels);
    m_pending.resize(static_cast<std::size_t>(m_channels));
}

Mix_Chunk* MixerAudioDevice::ChunkFor(const AudioClip& clip) {
    // Chunks are kept by the clip's address and made on first use, so sources with the same clip
    // share one. A clip must therefore stay in place while the device lives.
    Mix_Chunk*& chunk = m_chunks[&clip];
    if (!chunk) {
        // The chunk points at the clip's samples without copying them (hence the cast: SDL_mixer
        // only reads them).
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.samples.data()));
        chunk =
            Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip.samples.size() * sizeof(int16_t)));
    }
    return chunk;
}

} // namespace gp
