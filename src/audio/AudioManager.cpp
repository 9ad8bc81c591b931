/*
 * Plays, pauses and mutes the entries of Sounds by name, each through an audio source of its own.
 * OnCreate registers the single instance, keeps it across scene loads, creates the sources and
 * applies the saved settings, so it has to run before anything is played. In those settings 0
 * means silent; Toggle writes them and OnCreate reads them back.
 */
#include "audio/AudioManager.h"

#include "levels/PrefKeys.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/TypeRegistry.h"

namespace gp {

namespace {
constexpr float kShortestRepeat = 3.0f;
constexpr float kLongestRepeat = 5.0f;
} // namespace

Handle<AudioManager> AudioManager::instance;

void AudioManager::OnCreate() {
    Prefs& prefs = GetEngine().GetPrefs();
    isSoundMute = intToBool(prefs.GetInt(PrefKeys::SoundSetting, 0));
    isMusicMute = intToBool(prefs.GetInt(PrefKeys::MusicSetting, 0));
    // An object whose registration is refused creates no sources, so its entries have nothing to
    // play on. That is why OnStart checks for the registered instance before it starts the menu
    // music.
    if (!RegisterSingleInstance(instance, *this))
        return;
    Object().KeepAcrossLoads();
    for (SoundClass& sound : Sounds) {
        m_sources.push_back(Audio::Device().CreateSource());
        // A plain pointer to a source that m_sources owns. It stays valid as the vector grows,
        // because only the owning pointers move, not the sources.
        sound.events = m_sources.back().get();
        sound.events->SetClip(sound.clip);
        sound.events->SetVolume(sound._volumn);
    }
    // A group the player silenced stays silent after a restart; one never toggled, or last
    // made audible, starts at its authored volumes.
    for (const bool music : {true, false}) {
        const char* key = music ? PrefKeys::MusicSetting : PrefKeys::SoundSetting;
        if (!prefs.HasKey(key) || prefs.GetInt(key) != 0)
            continue;
        for (SoundClass& sound : Sounds)
            if (sound._isMusic == music)
                sound.events->SetVolume(0.0f);
    }
}

void AudioManager::OnStart() {
    if (instance.Get() == this)
        StartRoutine(Play("MainMenu"));
}

SoundClass* AudioManager::Find(const std::string& name) {
    // Names must match exactly, and the first of several equal names wins.
    for (SoundClass& sound : Sounds)
        if (sound._name == name)
            return &sound;
    Log::Info("Sound not found");
    return nullptr;
}

bool AudioManager::PlayNamed(const std::string& name) {
    SoundClass* sound = Find(name);
    if (!sound)
        return false;
    sound->events->Play();
    // Only music is set to loop here.
    if (sound->_isMusic)
        sound->events->SetLoop(true);
    return true;
}

Routine AudioManager::Play(std::string name) {
    PlayNamed(name);
    co_return;
}

Routine AudioManager::PlayIfQuiet(std::string name) {
    const SoundClass* sound = Find(name);
    if (sound && !sound->events->IsPlaying())
        PlayNamed(name);
    co_return;
}

// Waits 3 to 5 seconds, plays the sound and starts over, drawing a new delay each round; the first
// play also comes after a wait. The name is taken by value so that the routine owns it across the
// waits. An unknown name ends the loop.
Routine AudioManager::PlayDelayed(std::string name) {
    const Handle<AudioManager> self(this);
    for (;;) {
        co_await WaitSeconds(GetEngine().GetRandom().Range(kShortestRepeat, kLongestRepeat));
        // The manager may be destroyed during the wait, so the handle is tested before any member
        // is touched.
        if (!self || !self->PlayNamed(name))
            co_return;
    }
}

Routine AudioManager::Stop(std::string name) {
    if (SoundClass* sound = Find(name))
        sound->events->Pause();
    co_return;
}

// Flips each entry of one group between 0 and full volume. An entry at 0.4 goes to 0 and on the
// next call to 1.0, not back to 0.4. A group without entries writes no setting.
void AudioManager::Toggle(bool music, const char* key) {
    Prefs& prefs = GetEngine().GetPrefs();
    for (SoundClass& sound : Sounds) {
        if (sound._isMusic != music)
            continue;
        const bool silent = sound.events->Volume() == 0.0f;
        sound.events->SetVolume(silent ? 1.0f : 0.0f);
        // The old silence equals the new audibility: an entry that was silent is now heard, so the
        // stored value is not 0.
        prefs.SetInt(key, boolToInt(silent));
    }
}

void AudioManager::SetMusic() {
    Toggle(true, PrefKeys::MusicSetting);
}

void AudioManager::SetSound() {
    Toggle(false, PrefKeys::SoundSetting);
}

// The strings are the registered names, separate from the C++ members, so renaming a member does
// not change them.
void AudioManager::Describe(TypeBuilder<AudioManager>& type) {
    type.Field("Sounds", &AudioManager::Sounds)
        .Field("isMusicMute", &AudioManager::isMusicMute)
        .Field("isSoundMute", &AudioManager::isSoundMute)
        .Method("SetMusic", &AudioManager::SetMusic)
        .Method("SetSound", &AudioManager::SetSound)
        .Instance([] { return AudioManager::instance.Get(); });
}

GIFTPIN_COMPONENT(AudioManager) {
    AudioManager::Describe(type);
}

} // namespace gp
