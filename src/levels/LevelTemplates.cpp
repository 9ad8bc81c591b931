#include "levels/LevelTemplates.h"

#include "platform/content/ContentLibrary.h"
#include "platform/core/ContentError.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <vector>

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
    // The nearest lower template first (template 1 for numbers below 1), then the nearest
    // higher one, so that a level is placed whenever any template loads.
    std::vector<int> standIns;
    for (int lower = number < 1 ? 1 : std::min(number - 1, kCount); lower >= 1; --lower)
        standIns.push_back(lower);
    for (int higher = number < kCount ? std::max(number + 1, 2) : kCount + 1; higher <= kCount;
         ++higher)
        standIns.push_back(higher);
    for (int standIn : standIns) {
        std::string bad;
        if (const ObjectDesc* desc = TryLoad(library, standIn, bad)) {
            Log::Error(asked + "; placing template " + std::to_string(standIn) + " instead");
            return {standIn, desc};
        }
        if (library.HasTemplate(PathOf(standIn)))
            Log::Error(bad);
    }
    Log::Error(asked + "; no other template loads either, so no level is placed");
    return {number, nullptr};
}

} // namespace gp
