/*
 * Binds the level data's fields, and a LoadNext that does nothing, to the names content uses for
 * them.
 */
#include "levels/LevelLoader.h"

#include "platform/core/TypeRegistry.h"

namespace gp {

Handle<LevelLoader> LevelLoader::Instance;

// As a static member it can take the address of the private _lastLevel, which is bound like the
// public fields.
void LevelLoader::Describe(TypeBuilder<LevelLoader>& type) {
    type.Field("Group1", &LevelLoader::Group1)
        .Field("Group2", &LevelLoader::Group2)
        .Field("Group3", &LevelLoader::Group3)
        .Field("Group4", &LevelLoader::Group4)
        .Field("Group5", &LevelLoader::Group5)
        .Field("Group6", &LevelLoader::Group6)
        .Field("Group7", &LevelLoader::Group7)
        .Field("_Level", &LevelLoader::_Level)
        .Field("_lastLevel", &LevelLoader::_lastLevel)
        .Method("LoadNext", &LevelLoader::LoadNext);
}

GIFTPIN_COMPONENT(LevelLoader) {
    LevelLoader::Describe(type);
}

} // namespace gp
