#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace gp {

template <class T> class TypeBuilder;

/// Authored level data kept with a scene: seven groups of objects and a level number. Nothing
/// in the game acts on it; its creation and first frame do nothing and it never registers.
class LevelLoader : public Component {
public:
    static Handle<LevelLoader> Instance;

    std::vector<Handle<SceneObject>> Group1;
    std::vector<Handle<SceneObject>> Group2;
    std::vector<Handle<SceneObject>> Group3;
    std::vector<Handle<SceneObject>> Group4;
    std::vector<Handle<SceneObject>> Group5;
    std::vector<Handle<SceneObject>> Group6;
    std::vector<Handle<SceneObject>> Group7;
    int _Level = 0;

    /// Does nothing; content may bind it.
    void LoadNext() {}

    /// Registers the fields for content and the trace.
    static void Describe(TypeBuilder<LevelLoader>& type);

private:
    int _lastLevel = 0;
};

} // namespace gp
