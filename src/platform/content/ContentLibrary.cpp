/*
 * Finds, reads and caches JSON content files below one root folder, and keeps a process-wide
 * pointer to the library in use. A request is turned into a Location, looked up in a cache by its
 * key, and on a miss its text is read, parsed and stored. Readers call back into the library for
 * the prefabs a file names, so loading one file can load others recursively. The list of prefabs
 * being read is shared by those nested calls and stops a cycle.
 */
#include "platform/content/ContentLibrary.h"

#include "platform/content/ContentLimits.h"
#include "platform/content/ContentReader.h"
#include "platform/core/ContentError.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gp {

namespace {

// Not owned: whoever calls SetActive keeps the library alive, and its destructor clears the
// pointer.
ContentLibrary* g_active = nullptr;

// A folder that cannot be opened gives an empty list, because the error_code overload then yields
// an end iterator. Sorting is needed since directory order is unspecified.
std::vector<std::string> Stems(const std::filesystem::path& folder) {
    std::vector<std::string> stems;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            stems.push_back(entry.path().stem().string());
    std::sort(stems.begin(), stems.end());
    return stems;
}

} // namespace

ContentLibrary::ContentLibrary(std::filesystem::path contentRoot, std::filesystem::path shared)
    : m_root(contentRoot.lexically_normal()), m_shared(std::move(shared)) {
    // After normalising, "game/content/" still ends in a separator and has an empty filename.
    // Dropping it gives "game/content", so that Locate can take "content" from the root for its
    // messages.
    if (!m_root.has_filename())
        m_root = m_root.parent_path();
    if (m_shared.empty())
        m_shared = m_root;
}

// A failed lookup counts as absent and falls back to the shared folder, which is not itself
// checked for the entry.
std::filesystem::path ContentLibrary::FolderWith(const std::string& entry) const {
    std::error_code error;
    return std::filesystem::exists(m_root / entry, error) ? m_root : m_shared;
}

ContentLibrary::~ContentLibrary() {
    // Another library may have become active since, and destroying this one must not unset it.
    if (g_active == this)
        g_active = nullptr;
}

ContentLibrary& ContentLibrary::Active() {
    if (!g_active)
        throw std::logic_error("no content library is active");
    return *g_active;
}

void ContentLibrary::SetActive(ContentLibrary* library) {
    g_active = library;
}

ContentLibrary::Location ContentLibrary::Locate(const std::string& folder,
                                                const std::string& stem) const {
    const std::string file = stem + ".json";
    return {m_root / folder / file, (m_root.filename() / folder / file).generic_string(),
            folder + "/" + stem};
}

ContentLibrary::Location ContentLibrary::LocateResource(const std::string& resourcePath) const {
    const auto slash = resourcePath.find('/');
    // Rejects "level7", "/level7" and "Levels/". Only the first slash splits, so "Levels/a/b"
    // gives folder "levels" and stem "a/b".
    if (slash == std::string::npos || slash == 0 || slash + 1 == resourcePath.size())
        throw ContentError("resource path \"" + resourcePath +
                           "\": expected \"Folder/name\" such as \"Levels/level7\"");
    std::string folder = resourcePath.substr(0, slash);
    // Only the folder is lower-cased; the stem keeps its case. The unsigned char parameter matters
    // because tolower is undefined for negative values.
    std::transform(folder.begin(), folder.end(), folder.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Locate(folder, resourcePath.substr(slash + 1));
}

std::string ContentLibrary::ReadText(const Location& location) const {
    // Only regular files are opened: a FIFO or a device by the name would block or never end.
    std::error_code error;
    const auto status = std::filesystem::status(location.path, error);
    // A missing file passes this test and the size test below, so that the failed open reports it.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw ContentError(location.shown + ": not a regular file (" + location.path.string() +
                           ")");
    const auto size = std::filesystem::file_size(location.path, error);
    if (!error && size > kMostContentFileBytes)
        throw ContentError(location.shown + ": " + std::to_string(size) +
                           " bytes, expected at most " + std::to_string(kMostContentFileBytes));
    std::ifstream in(location.path, std::ios::binary);
    if (!in)
        throw ContentError(location.shown + ": no such file (looked for " + location.path.string() +
                           ")");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The callback captures this library, so the reader must not outlive it.
ContentReader ContentLibrary::ReaderFor(const Location& location) {
    return ContentReader(
        location.shown,
        [this](const std::string& name, const ContentPlace& user) -> const ObjectDesc& {
            return PrefabFor(name, user);
        });
}

const ObjectDesc&
ContentLibrary::ReadTemplateAt(const Location& location,
                               std::map<std::string, std::unique_ptr<ObjectDesc>>& cache) {
    if (auto found = cache.find(location.key); found != cache.end())
        return *found->second;
    const ContentReader reader = ReaderFor(location);
    // Parsing may re-enter this function and add other prefabs to the same cache. The entry is
    // added only once reading succeeds, so a throw leaves nothing half-read behind.
    auto desc = std::make_unique<ObjectDesc>(reader.ReadTemplate(reader.Parse(ReadText(location))));
    return *cache.emplace(location.key, std::move(desc)).first->second;
}

const ObjectDesc& ContentLibrary::Template(const std::string& resourcePath) {
    return ReadTemplateAt(LocateResource(resourcePath), m_templates);
}

bool ContentLibrary::HasTemplate(const std::string& resourcePath) const {
    try {
        return std::filesystem::is_regular_file(LocateResource(resourcePath).path);
    } catch (const ContentError&) {
        return false;
    }
}

const SceneDesc& ContentLibrary::Scene(const std::string& name) {
    const Location location = Locate("scenes", name);
    if (auto found = m_scenes.find(location.key); found != m_scenes.end())
        return *found->second;
    const ContentReader reader = ReaderFor(location);
    auto scene =
        std::make_unique<SceneDesc>(reader.ReadScene(reader.Parse(ReadText(location)), name));
    return *m_scenes.emplace(location.key, std::move(scene)).first->second;
}

bool ContentLibrary::HasScene(const std::string& name) const {
    return std::filesystem::is_regular_file(Locate("scenes", name).path);
}

const ObjectDesc& ContentLibrary::Prefab(const std::string& name) {
    const Location location = Locate("prefabs", name);
    if (auto found = m_prefabs.find(location.key); found != m_prefabs.end())
        return *found->second;
    // While a prefab is read, the prefabs it uses are read too; the list finds a cycle.
    m_prefabsReading.push_back(name);
    // The name must leave the list on both paths; one left behind would make a later use of this
    // prefab look like a cycle.
    try {
        const ObjectDesc& desc = ReadTemplateAt(location, m_prefabs);
        m_prefabsReading.pop_back();
        return desc;
    } catch (...) {
        m_prefabsReading.pop_back();
        throw;
    }
}

bool ContentLibrary::HasPrefab(const std::string& name) const {
    return std::filesystem::is_regular_file(Locate("prefabs", name).path);
}

const ObjectDesc& ContentLibrary::PrefabFor(const std::string& name, const ContentPlace& user) {
    // This must come before the call to Prefab, which would otherwise recurse without end. With x,
    // a, b being read and b using a, the chain starts at a and reads "a -> b -> a".
    const auto reading = std::find(m_prefabsReading.begin(), m_prefabsReading.end(), name);
    if (reading != m_prefabsReading.end()) {
        std::string chain;
        for (auto it = reading; it != m_prefabsReading.end(); ++it)
            chain += *it + " -> ";
        FailFound(user, name, "a prefab that does not use itself (" + chain + name + ")");
    }
    if (!HasPrefab(name))
        FailFound(user, name,
                  "the name of a prefab (there is no " + Locate("prefabs", name).shown + ")");
    return Prefab(name);
}

std::vector<std::string> ValidateAll(ContentLibrary& library) {
    std::vector<std::string> faults;
    // Only ContentError is collected; other exceptions end the whole validation.
    auto check = [&](auto&& read) {
        try {
            read();
        } catch (const ContentError& e) {
            // A broken prefab is not cached, so each file using it reads it again and can raise
            // the same message.
            if (std::find(faults.begin(), faults.end(), e.what()) == faults.end())
                faults.push_back(e.what());
        }
    };
    for (const auto& stem : Stems(library.Root() / "prefabs"))
        check([&] { library.Prefab(stem); });
    for (const auto& stem : Stems(library.Root() / "levels"))
        check([&] { library.Template("Levels/" + stem); });
    for (const auto& stem : Stems(library.Root() / "scenes"))
        check([&] { library.Scene(stem); });
    return faults;
}

} // namespace gp
