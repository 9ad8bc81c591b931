/*
 * Finds clips by name and keeps each one it has read, handing out pointers into that store. Find
 * answers from the kept clips first; otherwise it builds the path, reads the text and has ReadClip
 * check it before the result is stored. Active picks the library that callers share: the one given
 * to SetActive, else a default one built on first need over the default folder.
 */
#include "platform/anim/ClipLibrary.h"

#include "platform/anim/ClipReader.h"

#include <fstream>
#include <sstream>

namespace gp {

namespace {
ClipLibrary* g_active = nullptr;

std::filesystem::path& DefaultFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Holds nothing until Active first needs it, and again after SetDefaultDirectory.
std::unique_ptr<ClipLibrary>& DefaultLibrary() {
    static std::unique_ptr<ClipLibrary> library;
    return library;
}

// A name with a separator would reach outside the clip folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." &&
           name != "..";
}
} // namespace

ClipLibrary::ClipLibrary(std::filesystem::path directory) : m_directory(std::move(directory)) {}

ClipLibrary::~ClipLibrary() {
    // Another library may be the active one by now, and its pointer must stay.
    if (g_active == this)
        g_active = nullptr;
}

std::filesystem::path ClipLibrary::DefaultDirectory() {
    return DefaultFolder();
}

void ClipLibrary::SetDefaultDirectory(std::filesystem::path directory) {
    DefaultFolder() = std::move(directory);
    // The next Active builds a library over the new folder. The old one's clips are destroyed
    // here, so pointers to them end with it.
    DefaultLibrary().reset();
}

const AnimationClip* ClipLibrary::Find(const std::string& name) {
    if (const auto known = m_clips.find(name); known != m_clips.end())
        return known->second.get();
    if (!IsPlainName(name))
        return nullptr;
    const std::filesystem::path path = m_directory / (name + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    // Messages show the last two folders: directory game/content/clips and name Bomb give
    // content/clips/Bomb.json.
    const std::string shown =
        (m_directory.parent_path().filename() / m_directory.filename() / (name + ".json"))
            .generic_string();
    auto clip = std::make_unique<AnimationClip>(ReadClip(text.str(), name, shown));
    return m_clips.emplace(name, std::move(clip)).first->second.get();
}

ClipLibrary& ClipLibrary::Active() {
    if (g_active)
        return *g_active;
    std::unique_ptr<ClipLibrary>& fallback = DefaultLibrary();
    if (!fallback)
        fallback = std::make_unique<ClipLibrary>(DefaultFolder());
    return *fallback;
}

void ClipLibrary::SetActive(ClipLibrary* library) {
    g_active = library;
}

} // namespace gp
