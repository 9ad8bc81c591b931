#include "FlowFixture.h"

#include "levels/PrefKeys.h"
#include "levels/levelManager.h"
#include "platform/audio/Audio.h"
#include "platform/content/Instantiate.h"
#include "platform/ui/TextLabel.h"
#include "play/GameManager.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace gp::test {

namespace fs = std::filesystem;

namespace {

const char* const kSantaAndKid = R"(
    {"name": "Santa", "tag": "Player", "position": [-4, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [1.2, 2.4]}],
     "children": [
      {"name": "Animating", "active": false, "components": [{"type": "AnimationPlayer",
        "clips": ["PlayerMovement"], "defaultClip": "PlayerMovement", "playAutomatically": false}]},
      {"name": "Static"},
      {"name": "GiftEffect", "active": false},
      {"name": "Faces", "children": [
        {"name": "Happy", "components": [{"type": "SpriteRenderer", "enabled": false}]},
        {"name": "Sad", "components": [{"type": "SpriteRenderer", "enabled": false}]}]}]},
    {"name": "Kid", "tag": "Kid", "position": [4, 0], "components": [
      {"type": "AnimationPlayer", "clips": ["BoyAnim"], "playAutomatically": false}],
     "children": [
      {"name": "Faces", "children": [
        {"name": "Happy", "components": [{"type": "SpriteRenderer", "enabled": false}]},
        {"name": "Sad", "components": [{"type": "SpriteRenderer", "enabled": false}]}]}]})";

std::string LevelText(int number) {
    std::string text = "{\"name\": \"level" + std::to_string(number) + "\", \"children\": [\n";
    text += R"(    {"name": "Level1", "components": [{"type": "TilemapRenderer", "rows": ["#"],
      "legend": {"#": "tile_ground"}, "sortingLayer": "Default", "sortingOrder": 3}]},)";
    text += kSantaAndKid;
    for (int pin = 1; pin <= number % 3 + 1; ++pin)
        text += ",\n    {\"name\": \"Pin" + std::to_string(pin) + "\", \"tag\": \"Pin\"}";
    return text + "\n]}\n";
}

fs::path MakeRoot() {
    std::string pattern = (fs::temp_directory_path() / "giftpin-flow-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    const fs::path root = fs::path(pattern) / "content";
    fs::copy(fs::path(GIFTPIN_TEST_FIXTURES) / "levelflow", root, fs::copy_options::recursive);
    fs::create_directories(root / "levels");
    return root;
}

} // namespace

std::set<int> AllTemplates() {
    std::set<int> all;
    for (int n = 1; n <= 74; ++n)
        all.insert(n);
    return all;
}

FlowWorld::FlowWorld(const std::set<int>& templates) : m_root(MakeRoot()) {
    for (int number : templates)
        WriteLevel("level" + std::to_string(number), LevelText(number));
    m_content = std::make_unique<ContentLibrary>(m_root);
    m_clips = std::make_unique<ClipLibrary>(m_root / "clips");
    m_sounds.LoadFolder(m_root / "sounds");
    ContentLibrary::SetActive(m_content.get());
    ClipLibrary::SetActive(m_clips.get());
    Audio::Install(&m_world.Device(), &m_sounds);
}

FlowWorld::~FlowWorld() {
    ContentLibrary::SetActive(nullptr);
    ClipLibrary::SetActive(nullptr);
    fs::remove_all(m_root.parent_path());
}

void FlowWorld::WriteLevel(const std::string& name, const std::string& text) {
    std::ofstream(m_root / "levels" / (name + ".json")) << text;
}

void FlowWorld::Start() {
    InstallSceneFactory(GetEngine(), *m_content);
    GetEngine().LoadSceneNow("Flow");
    GetEngine().Tick();
}

void FlowWorld::Relaunch(unsigned long long seed) {
    m_world.Relaunch(seed);
    Start();
}

void FlowWorld::LaunchWithStored(std::optional<int> lastLevel, std::optional<int> lastLevelR) {
    if (lastLevel)
        GetPrefs().SetInt(PrefKeys::LastLevel, *lastLevel);
    if (lastLevelR)
        GetPrefs().SetInt(PrefKeys::LastLevel_R, *lastLevelR);
    Relaunch();
}

void FlowWorld::Next() {
    Flow().Loader();
    GetEngine().Tick();
}

void FlowWorld::Replay() {
    Flow().ReplayLoader();
    GetEngine().Tick();
}

levelManager& FlowWorld::Flow() {
    return *levelManager::Instance;
}

GameManager& FlowWorld::Game() {
    return *GameManager::Instance;
}

std::string FlowWorld::Placed() {
    const SceneObject& holder = Flow().Object();
    for (size_t i = 0; i < holder.ChildCount(); ++i)
        if (!holder.Child(i).IsDestroyed())
            return holder.Child(i).Name();
    return "";
}

std::string FlowWorld::Label() {
    return Flow().Level->Text();
}

SceneObject& FlowWorld::At(const std::string& path) {
    const auto slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (const auto& object : GetEngine().Roots())
        if (object->Name() == root && !object->IsDestroyed()) {
            if (slash == std::string::npos)
                return *object;
            if (SceneObject* child = object->FindChild(path.substr(slash + 1)))
                return *child;
        }
    throw std::runtime_error("no object \"" + path + "\" in the scene");
}

} // namespace gp::test
