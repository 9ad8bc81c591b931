#include "levels/LevelTemplates.h"

#include "platform/content/ContentLibrary.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace gp {

namespace {
// The template at the number, or the reason it cannot be had.
const ObjectDesc* TryLoad(ContentLibrary& library, int number, std::string& why) {
    const std::string path = LevelTemplates::PathOf(number);
    if (!library.HasTemplate(path)) {
        why = "there is no template \"" + path + "\"";
        return nullptr;
    }
    try {
        return &library.Template(path);
    } catch (const ContentError& e) {
        why = e.what();
        return nullptr;
    }
}
} // namespace

std::string LevelTemplates::PathOf(int number) {
    return "Levels/level" + std::to_string(number);
}

LevelTemplates::Found LevelTemplates::Find(int number) {
    ContentLibrary& library = ContentLibrary::Active();
    std::string why;
    if (const ObjectDesc* desc = TryLoad(library, number, why))
        return {number, desc};
    const std::string asked = "level template " + std::to_string(number) + ": " + why;
    for (int lower = number < 1 ? 1 : std::min(number - 1, kCount); lower >= 1; --lower) {
        std::string bad;
        if (const ObjectDesc* desc = TryLoad(library, lower, bad)) {
            Log::Error(asked + "; placing template " + std::to_string(lower) + " instead");
            return {lower, desc};
        }
        if (library.HasTemplate(PathOf(lower)))
            Log::Error(bad);
    }
    Log::Error(asked + "; no lower template loads either, so no level is placed");
    return {number, nullptr};
}

} // namespace gp
