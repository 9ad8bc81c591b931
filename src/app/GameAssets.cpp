#include "app/GameAssets.h"

#include "platform/audio/Audio.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"

namespace gp {

namespace {

std::filesystem::path OwnOrGame(const std::filesystem::path& root, const char* entry) {
    return std::filesystem::exists(root / entry) ? root
                                                 : std::filesystem::path(GIFTPIN_CONTENT_DIR);
}

} // namespace

GameAssets::GameAssets(std::filesystem::path contentRoot, bool silent)
    : m_root(std::move(contentRoot)), m_content(m_root) {
    ContentLibrary::SetActive(&m_content);
    m_sounds.LoadFolder(OwnOrGame(m_root, "sounds") / "sounds");
    m_audio = AudioDevice::Open(silent);
    Audio::Install(m_audio.get(), &m_sounds);
}

GameAssets::~GameAssets() {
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
    return AdServices::LoadLocal(engine, OwnOrGame(m_root, "settings.json"));
}

} // namespace gp
