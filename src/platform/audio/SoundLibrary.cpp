#include "platform/audio/SoundLibrary.h"

#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace gp {

namespace {

std::vector<std::filesystem::path> RecipeFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        throw SoundRecipeError(folder.string() + ": cannot read the sound folder (" +
                               error.message() + ")");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : entries)
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Sorted, so that the first bad file reported is the same on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

void SoundLibrary::LoadFolder(const std::filesystem::path& folder) {
    for (const std::filesystem::path& file : RecipeFiles(folder)) {
        const SoundRecipe recipe = SoundRecipe::Load(file);
        if (m_clips.contains(recipe.name))
            throw SoundRecipeError(file.string() + ": a sound named \"" + recipe.name +
                                   "\" is already loaded");
        m_clips.emplace(recipe.name, Synth::Render(recipe));
    }
}

const AudioClip* SoundLibrary::Find(const std::string& name) const {
    const auto found = m_clips.find(name);
    return found == m_clips.end() ? nullptr : &found->second;
}

} // namespace gp
