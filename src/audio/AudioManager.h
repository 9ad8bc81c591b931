#pragma once

#include "audio/SoundClass.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace gp {

template <class T> class TypeBuilder;

/// The sound registry: every named sound of the game, music and effects, each with an audio
/// source of its own. One registry lives for the whole run; a copy met in a later scene
/// destroys itself. Callers play by name through `instance`, starting the returned routine on
/// one of their own components:
///   StartRoutine(AudioManager::instance->Play("SmallButton"));
class AudioManager : public Component {
public:
    /// The single live registry.
    static Handle<AudioManager> instance;

    /// The listed sounds; list order decides lookups (first match) and toggling order.
    std::vector<SoundClass> Sounds;
    /// Whether "MusicSetting" read non-zero on creation.
    bool isMusicMute = true;
    /// Whether "SoundSetting" read non-zero on creation.
    bool isSoundMute = true;

    /// Registers the instance (or destroys a copy), keeps its object across scene loads, gives
    /// every record its source, and silences a group whose stored setting says it was silenced.
    void OnCreate() override;
    /// The live registry starts the menu music "MainMenu".
    void OnStart() override;

    /// One step: plays the named sound (music also loops); logs "Sound not found" when no
    /// record has the name.
    Routine Play(std::string name);
    /// One step: plays the named sound unless it is still sounding, so that one that many
    /// things set off at once (drops landing together) sounds once rather than starting over
    /// for each; logs "Sound not found" when no record has the name.
    Routine PlayIfQuiet(std::string name);
    /// Plays the named sound again and again, every 3 to 5 s of game time, until its owner or
    /// the registry goes away, or the name is not found.
    Routine PlayDelayed(std::string name);
    /// One step: pauses the named sound; logs "Sound not found" when no record has the name.
    Routine Stop(std::string name);
    /// Toggles every music source between silent and full volume; stores "MusicSetting".
    void SetMusic();
    /// Toggles every effect source between silent and full volume; stores "SoundSetting".
    void SetSound();

    static int boolToInt(bool value) { return value ? 1 : 0; }
    static bool intToBool(int value) { return value != 0; }

    /// Registers the fields and methods for content and the trace.
    static void Describe(TypeBuilder<AudioManager>& type);

private:
    /// The first record with the name, or nullptr after logging "Sound not found".
    SoundClass* Find(const std::string& name);
    /// Plays a record; returns false when the name was not found.
    bool PlayNamed(const std::string& name);
    void Toggle(bool music, const char* key);

    std::vector<std::unique_ptr<AudioSource>> m_sources;
};

} // namespace gp
