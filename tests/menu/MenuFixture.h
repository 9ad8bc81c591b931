#pragma once

#include "../scenario/GameTestKit.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/content/ContentLibrary.h"

#include <stdexcept>
#include <string>

namespace gp::test {

/// The authored "Home" scene over the game's content, headless, with no ad controller.
class MenuWorld {
public:
    MenuWorld();
    ~MenuWorld();

    GameWorld& World() { return m_world; }
    Engine& GetEngine() { return m_world.GetEngine(); }
    /// Clicks the button on the named object, as a tap on it does; false when it takes no tap.
    bool Press(const std::string& name);
    /// Sets the test field's text.
    void Type(const std::string& text);
    /// The component of that type on the object at the path ("SettingsPanel/Sound/On").
    template <class T> T& Get(const std::string& path) {
        T* component = Object(path).GetComponent<T>();
        if (!component)
            throw std::logic_error(path + " has no such component");
        return *component;
    }
    /// The object at the path, from a root's name; throws when there is none.
    SceneObject& Object(const std::string& path);

private:
    ContentLibrary m_content;
    ClipLibrary m_clips;
    SoundLibrary m_sounds;
    GameWorld m_world; // last: the scene goes before the content it was made from
};

} // namespace gp::test
