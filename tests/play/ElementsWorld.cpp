/*
 * Builds a temporary content folder from copied prefabs, one copied scene and a generated level,
 * and runs the game scene on it. The constructor writes the folder and installs content and
 * sounds; Start loads the scene and waits for its set-up, which the lookups and panel checks rely
 * on. The free functions at the end make contact reports by hand, so a test needs no real
 * collision to get one.
 */
#include "ElementsWorld.h"

#include "platform/audio/Audio.h"
#include "platform/content/Instantiate.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "play/GameManager.h"
#include "play/LevelTriggers.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gp::test {

namespace fs = std::filesystem;

namespace {

// The start of an unfinished JSON array. It ends in a comma, so a ground block has to follow, and
// the ground blocks end without one.
const char* const kLevelStart = R"({"name": "level1", "children": [
  {"name": "Level1", "components": [{"type": "TilemapRenderer", "origin": [-11.5, -12],
    "legend": {"=": "tile_snow_top"}, "rows": ["======================="]}]},
  {"prefab": "Santa", "position": [-8, -10.85]},
  {"prefab": "Kid", "position": [8, -11]},)";

const char* const kFlat = R"(
  {"prefab": "Terrain", "name": "Floor", "position": [0, -15],
   "set": {"BoxCollider2D.size": [23, 6]}})";

// Left ends at -7.5 + 4 = -3.5 and Right starts at 7.5 - 4 = 3.5, both with their tops at -15 + 3
// = -12. The top of PitFloor is at -17 + 1 = -16.
const char* const kPit = R"(
  {"prefab": "Terrain", "name": "Left", "position": [-7.5, -15],
   "set": {"BoxCollider2D.size": [8, 6]}},
  {"prefab": "Terrain", "name": "Right", "position": [7.5, -15],
   "set": {"BoxCollider2D.size": [8, 6]}},
  {"prefab": "Terrain", "name": "PitFloor", "position": [0, -17],
   "set": {"BoxCollider2D.size": [7, 2]}})";

fs::path MakeRoot() {
    std::string pattern = (fs::temp_directory_path() / "giftpin-elements-XXXXXX").string();
    // mkdtemp writes the unique name into the buffer it is given, so the pattern has to be a
    // mutable string.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    const fs::path root = fs::path(pattern) / "content";
    const fs::path game = GIFTPIN_CONTENT_DIR;
    fs::create_directories(root / "levels");
    fs::create_directories(root / "scenes");
    fs::copy(game / "prefabs", root / "prefabs", fs::copy_options::recursive);
    fs::copy_file(game / "scenes" / "GamePlay.json", root / "scenes" / "GamePlay.json");
    return root;
}

} // namespace

fs::path MakeElementsContent(const std::string& objects, Ground ground) {
    const fs::path root = MakeRoot();
    // The temporary stream closes at the end of this statement, so its text is flushed before the
    // path is returned. The comma is added only when objects follow, since JSON allows no trailing
    // one.
    std::ofstream(root / "levels" / "level1.json")
        << kLevelStart << (ground == Ground::Flat ? kFlat : kPit) << (objects.empty() ? "" : ",\n")
        << objects << "\n]}\n";
    return root;
}

ElementsWorld::ElementsWorld(const std::string& objects, Ground ground)
    : m_root(MakeElementsContent(objects, ground)) {
    m_content = std::make_unique<ContentLibrary>(m_root);
    m_sounds.LoadFolder(fs::path(GIFTPIN_CONTENT_DIR) / "sounds");
    ContentLibrary::SetActive(m_content.get());
    Audio::Install(&m_world.Device(), &m_sounds);
    GetEngine().AddSystem(m_steps);
}

ElementsWorld::~ElementsWorld() {
    // m_steps is destroyed before m_world, so the engine has to let go of it first.
    GetEngine().RemoveSystem(m_steps);
    ContentLibrary::SetActive(nullptr);
    // m_root is the content folder inside the temporary one, so the parent is what has to be
    // removed.
    fs::remove_all(m_root.parent_path());
}

void ElementsWorld::Start() {
    InstallSceneFactory(GetEngine(), *m_content);
    GetEngine().LoadSceneNow("GamePlay");
    // The controller finds Santa and the kid 0.5 s after the load and sets up 0.6 s later.
    Run(1.2);
}

void ElementsWorld::Step() {
    const long before = m_steps.steps;
    // Nothing but a counted fixed step ends this loop, so the engine must be able to make one.
    while (m_steps.steps == before)
        GetEngine().Tick();
}

GameManager& ElementsWorld::Game() {
    return *GameManager::Instance;
}

SceneObject& ElementsWorld::Named(const std::string& name) {
    // The level hangs under the LevelManager root as level1, the name given in kLevelStart, so the
    // scene has to be loaded before this finds anything.
    for (const auto& root : GetEngine().Roots())
        if (root->Name() == "LevelManager")
            if (SceneObject* found = root->FindChild("level1/" + name))
                return *found;
    throw std::runtime_error("no object \"" + name + "\" in the placed level");
}

LevelTriggers& ElementsWorld::Element(const std::string& name) {
    auto* element = Named(name).GetComponent<LevelTriggers>();
    if (!element)
        throw std::runtime_error("\"" + name + "\" has no LevelTriggers");
    return *element;
}

std::vector<std::string> ElementsWorld::Invokes() const {
    std::vector<std::string> found;
    for (const nlohmann::json& event : m_world.Events("invoke")) {
        std::ostringstream text;
        // A stream prints 0.5 as 0.5 and 2.0 as 2, without the padding zeros of std::to_string.
        text << event.value("method", "") << "@" << event.value("delay", 0.0);
        found.push_back(text.str());
    }
    return found;
}

bool ElementsWorld::PassPanel() {
    return Game().GamePass->ActiveSelf();
}

bool ElementsWorld::FailPanel() {
    return Game().GameOver->ActiveSelf();
}

Collider2D& Solid(SceneObject& object) {
    for (Collider2D* collider : object.GetComponents<Collider2D>())
        if (!collider->IsTrigger())
            return *collider;
    throw std::runtime_error("\"" + object.Path() + "\" has no solid collider");
}

Collision2D Touch(SceneObject& self, Collider2D& other, Vec2 point, Vec2 normal) {
    Collision2D report = TouchWithoutPoints(self, other);
    report.contacts.push_back({point, normal});
    return report;
}

// Solid picks the collider on the side of self, so this throws when self has only triggers. The
// last two fields start empty, and Touch adds its one contact to the result.
Collision2D TouchWithoutPoints(SceneObject& self, Collider2D& other) {
    return Collision2D{
        &other, &Solid(self), other.Object(), other.Object(), other.AttachedRigidbody(), {}, {}};
}

} // namespace gp::test
