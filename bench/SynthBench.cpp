/*
 * Measures what it costs to turn sound recipes into samples: a whole folder through the library,
 * the same recipes one after another, and single sounds by name. Only the library case includes
 * reading the files; the others load their recipes before the timed loop, so they time synthesis
 * alone.
 */
#include "platform/audio/SoundLibrary.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSounds = std::filesystem::path(GIFTPIN_CONTENT_DIR) / "sounds";

// What start-up pays: every recipe of the folder read and rendered, side by side.
void BM_LoadSoundFolder(benchmark::State& state) {
    for (auto _ : state) {
        // A new library each time, so no iteration finds sounds already loaded.
        gp::SoundLibrary library;
        library.LoadFolder(kSounds);
        benchmark::DoNotOptimize(library.Find("Game"));
    }
}
// Wall time, because the main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_LoadSoundFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same work on one thread: the cost on a machine with a single core.
void BM_RenderSoundFolderOneThread(benchmark::State& state) {
    std::vector<gp::SoundRecipe> recipes;
    for (const auto& entry : std::filesystem::directory_iterator(kSounds))
        if (entry.path().extension() == ".json")
            recipes.push_back(gp::SoundRecipe::Load(entry.path()));
    std::size_t frames = 0;
    for (auto _ : state)
        for (const gp::SoundRecipe& recipe : recipes) {
            const gp::AudioClip clip = gp::Synth::Render(recipe);
            // Two samples make one frame, so 96,000 samples count as 48,000 frames.
            frames += clip.samples.size() / 2;
            benchmark::DoNotOptimize(clip.samples.data());
        }
    // Divided by the iterations, this reports the frames of one pass over the folder.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderSoundFolderOneThread)->Unit(benchmark::kMillisecond);

void BM_RenderSound(benchmark::State& state, const std::string& name) {
    const gp::SoundRecipe recipe = gp::SoundRecipe::Load(kSounds / (name + ".json"));
    for (auto _ : state)
        benchmark::DoNotOptimize(gp::Synth::Render(recipe).samples.data());
}
// The string must match a recipe's file name without its extension.
BENCHMARK_CAPTURE(BM_RenderSound, Game, std::string("Game"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSound, MainMenu, std::string("MainMenu"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSound, Bomb, std::string("Bomb"))->Unit(benchmark::kMillisecond);

} // namespace
