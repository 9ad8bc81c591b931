/*
 * Keeps the two pointers given to Install without owning them; Device throws while there is no
 * device, whereas FindClip treats a missing library like an unknown name.
 */
#include "platform/audio/Audio.h"

#include <stdexcept>

namespace gp {

namespace {
AudioDevice* g_device = nullptr;
const SoundLibrary* g_library = nullptr;
} // namespace

void Audio::Install(AudioDevice* device, const SoundLibrary* library) {
    g_device = device;
    g_library = library;
}

AudioDevice& Audio::Device() {
    if (!g_device)
        throw std::logic_error("no audio device is set up");
    return *g_device;
}

const AudioClip* Audio::FindClip(const std::string& name) {
    return g_library ? g_library->Find(name) : nullptr;
}

} // namespace gp
