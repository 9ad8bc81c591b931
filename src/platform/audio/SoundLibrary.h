#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <string>

namespace gp {

/// Every sound of the game, rendered from the recipes of a folder. Clips stay at the same
/// address for the library's life, so sources may keep pointers to them; keep the library
/// alive for as long as the audio device.
class SoundLibrary {
public:
    /// Renders every <Name>.json of the folder into a clip named Name. Throws SoundRecipeError
    /// for the first bad recipe, a missing folder, or a name that is already loaded.
    void LoadFolder(const std::filesystem::path& folder);
    /// The clip of that name (exact, case-sensitive), or nullptr.
    const AudioClip* Find(const std::string& name) const;
    /// How many clips are loaded.
    std::size_t Size() const { return m_clips.size(); }

private:
    std::map<std::string, AudioClip> m_clips;
};

} // namespace gp
