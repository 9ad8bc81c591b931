/*
 * Sets up the Home scene over the game's content for the menu tests and finds its objects by name.
 * The constructor puts the content, clips and sounds in place globally before it loads the scene,
 * and one tick then lets the scene start. The destructor withdraws the two library pointers while
 * the members they point to still exist.
 */
#include "MenuFixture.h"

#include "platform/audio/Audio.h"
#include "platform/content/Instantiate.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

#include <filesystem>

namespace gp::test {

namespace {
const std::filesystem::path kContent = GIFTPIN_CONTENT_DIR;
} // namespace

MenuWorld::MenuWorld() : m_content(kContent), m_clips(kContent / "clips") {
    m_sounds.LoadFolder(kContent / "sounds");
    ContentLibrary::SetActive(&m_content);
    ClipLibrary::SetActive(&m_clips);
    Audio::Install(&m_world.Device(), &m_sounds);
    InstallSceneFactory(GetEngine(), m_content);
    GetEngine().LoadSceneNow("Home");
    GetEngine().Tick();
}

MenuWorld::~MenuWorld() {
    ContentLibrary::SetActive(nullptr);
    ClipLibrary::SetActive(nullptr);
}

SceneObject& MenuWorld::Object(const std::string& path) {
    // "SettingsPanel/Sound/On" splits into the root "SettingsPanel" and the child path "Sound/On".
    // Without a slash, substr takes the whole name.
    const size_t slash = path.find('/');
    SceneObject* object = GetEngine().Find(path.substr(0, slash));
    if (object && slash != std::string::npos)
        object = object->FindChild(path.substr(slash + 1));
    if (!object)
        throw std::logic_error("no object " + path);
    return *object;
}

bool MenuWorld::Press(const std::string& name) {
    SceneObject* object = GetEngine().Find(name);
    return object && object->GetComponent<Button>()->Click();
}

void MenuWorld::Type(const std::string& text) {
    Get<InputField>("TestLevel").SetText(text);
}

} // namespace gp::test
