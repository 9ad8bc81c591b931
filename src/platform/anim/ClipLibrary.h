#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/core/FieldCodec.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace gp {

/// Where animation clips come from: "name" is <directory>/name.json. Each file is read and fully
/// checked the first time it is asked for, then kept, so a clip's address stays valid for the
/// library's life; a bad file is not kept and throws again when asked for again.
class ClipLibrary {
public:
    /// Reads clips from the folder (the default one unless told otherwise).
    explicit ClipLibrary(std::filesystem::path directory = DefaultDirectory());
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;
    ~ClipLibrary();

    /// The game's clip folder, as the program set it; empty until then.
    static std::filesystem::path DefaultDirectory();
    /// Sets the game's clip folder, which the default library reads from; call before the
    /// first clip is asked for.
    static void SetDefaultDirectory(std::filesystem::path directory);
    const std::filesystem::path& Directory() const { return m_directory; }

    /// The clip of that name; nullptr when there is no such file. A file that cannot be used
    /// throws one ContentError naming the file, the track and the field.
    const AnimationClip* Find(const std::string& name);

    /// The library that players and content read from: the one set, else one over
    /// DefaultDirectory().
    static ClipLibrary& Active();
    /// Makes the library the active one (nullptr: back to the default); it must outlive its use.
    static void SetActive(ClipLibrary* library);

private:
    std::filesystem::path m_directory;
    std::map<std::string, std::unique_ptr<AnimationClip>> m_clips;
};

/// Clips are named by string in content ("defaultClip": "BoyAnim"), from the active library.
template <> struct AssetCatalog<AnimationClip> {
    static constexpr const char* kKind = "animation clip (a file of content/clips)";
    static const AnimationClip* Find(const std::string& name) {
        return ClipLibrary::Active().Find(name);
    }
    static std::string NameOf(const AnimationClip& clip) { return clip.name; }
};

} // namespace gp
