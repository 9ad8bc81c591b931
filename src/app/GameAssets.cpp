/*
 * Sets up content, clips, sprites, sounds and the audio device for the process, then hooks engines
 * to them. The constructor hands out pointers to its own members, and the destructor withdraws
 * them. Attach and Detach come as a pair for each engine, with Detach while that engine still
 * exists.
 */
#include "app/GameAssets.h"

#include "app/GameContent.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/Audio.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteLibrary.h"

namespace gp {

namespace {

namespace fs = std::filesystem;

// A content folder that has all of these of its own needs no game installed beside it.
fs::path SharedFolder(const fs::path& root) {
    // One missing entry is enough to bring in the game's own folder, and an entry that cannot be
    // examined counts as missing.
    for (const char* entry : {"sounds", "clips", "sprites", "settings.json"}) {
        std::error_code error;
        if (!fs::exists(root / entry, error))
            return GameContentFolder();
    }
    return root;
}

} // namespace

GameAssets::GameAssets(fs::path contentRoot, bool silent)
    : m_root(std::move(contentRoot)), m_content(m_root, SharedFolder(m_root)) {
    // From here on the process refers to m_content by address, which is one reason this object
    // cannot be copied.
    ContentLibrary::SetActive(&m_content);
    ClipLibrary::SetDefaultDirectory(m_content.FolderWith("clips") / "clips");
    SpriteLibrary::SetDirectory(m_content.FolderWith("sprites") / "sprites");
    m_sounds.LoadFolder(m_content.FolderWith("sounds") / "sounds");
    m_audio = AudioDevice::Open(silent);
    Audio::Install(m_audio.get(), &m_sounds);
}

GameAssets::~GameAssets() {
    // The destructor body runs before the members are destroyed, so the shared pointers are
    // cleared while the device and the libraries still exist.
    Audio::Install(nullptr, nullptr);
    ContentLibrary::SetActive(nullptr);
}

void GameAssets::Attach(Engine& engine, Prefs& prefs) {
    engine.SetPrefs(&prefs);
    InstallSceneFactory(engine, m_content);
    engine.AddSystem(*m_audio);
}

void GameAssets::Detach(Engine& engine) {
    engine.RemoveSystem(*m_audio);
}

std::unique_ptr<AdServices> GameAssets::LoadAds(Engine& engine) const {
    return AdServices::LoadLocal(engine, m_content.FolderWith("settings.json"));
}

} // namespace gp
