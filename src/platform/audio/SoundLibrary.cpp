/*
 * Turns a folder of JSON recipes into rendered clips that callers look up by name. LoadFolder
 * reads and checks the whole folder first, then renders on several threads, and fills the map only
 * once all of them are done. A recipe or a render that throws therefore leaves the clips already
 * loaded as they were.
 */
#include "platform/audio/SoundLibrary.h"

#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <numeric>
#include <system_error>
#include <thread>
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

/// Rendering is most of the start-up time and each recipe renders on its own, so they render
/// side by side, longest first so that no worker is left with a tune at the end.
std::vector<AudioClip> RenderAll(const std::vector<SoundRecipe>& recipes) {
    std::vector<std::size_t> order(recipes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return recipes[a].Seconds() > recipes[b].Seconds();
    });
    // Sized before the threads start, so each worker writes only the elements it has claimed
    // through the atomic counter and needs no lock. Clips keep the order of the recipes, whatever
    // order they render in.
    std::vector<AudioClip> clips(recipes.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t at = next++; at < order.size(); at = next++)
            clips[order[at]] = Synth::Render(recipes[order[at]]);
    };
    // The calling thread renders as well, hence one helper fewer than the hardware threads: 8
    // threads and 3 recipes give clamp(8, 1, 4) - 1 = 3 helpers. A reported count of 0 becomes 1,
    // which leaves no helpers.
    const std::size_t workers =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, recipes.size() + 1) - 1;
    std::vector<std::future<void>> helpers;
    for (std::size_t i = 0; i < workers; ++i)
        helpers.push_back(std::async(std::launch::async, work));
    work();
    // Waits for each helper and rethrows here what its rendering threw.
    for (std::future<void>& helper : helpers)
        helper.get();
    return clips;
}

} // namespace

void SoundLibrary::LoadFolder(const std::filesystem::path& folder) {
    std::vector<SoundRecipe> recipes;
    for (const std::filesystem::path& file : RecipeFiles(folder)) {
        recipes.push_back(SoundRecipe::Load(file));
        if (m_clips.contains(recipes.back().name))
            throw SoundRecipeError(file.string() + ": a sound named \"" + recipes.back().name +
                                   "\" is already loaded");
    }
    std::vector<AudioClip> clips = RenderAll(recipes);
    for (AudioClip& clip : clips)
        m_clips.emplace(clip.name, std::move(clip));
}

const AudioClip* SoundLibrary::Find(const std::string& name) const {
    const auto found = m_clips.find(name);
    return found == m_clips.end() ? nullptr : &found->second;
}

} // namespace gp
