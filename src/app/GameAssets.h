#pragma once

#include "ads/AdServices.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/content/ContentLibrary.h"

#include <filesystem>
#include <memory>

namespace gp {

class Engine;
class Prefs;

/// What every game engine of one process shares: the content library, the synthesised sounds
/// and the audio device. The game runs one engine on them; the level checker runs many, one
/// after another. A content folder without sounds, clips, sprites or settings of its own (a
/// test fixture) uses the game's (GameContentFolder).
class GameAssets {
public:
    /// Loads the content folder and the sounds; installs both for the process.
    GameAssets(std::filesystem::path contentRoot, bool silent);
    ~GameAssets();
    GameAssets(const GameAssets&) = delete;
    GameAssets& operator=(const GameAssets&) = delete;

    const std::filesystem::path& ContentRoot() const { return m_root; }

    /// Wires an engine to these assets: its store, its scenes, its sound.
    void Attach(Engine& engine, Prefs& prefs);
    /// Unhooks the engine's sound; call before the engine goes.
    void Detach(Engine& engine);
    /// The local ad networks for an engine, as the settings describe them; throws ContentError.
    std::unique_ptr<AdServices> LoadAds(Engine& engine) const;

private:
    std::filesystem::path m_root; // first: the library below reads it
    ContentLibrary m_content;
    SoundLibrary m_sounds;
    std::unique_ptr<AudioDevice> m_audio;
};

} // namespace gp
