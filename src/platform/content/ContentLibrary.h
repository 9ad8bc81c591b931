#pragma once

#include "platform/content/ContentPlace.h"
#include "platform/content/ObjectDesc.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gp {

class ContentReader;

/// The game's content files: scenes (content/scenes), level templates (content/levels) and
/// prefabs (content/prefabs). Each file is read and fully checked the first time it is asked
/// for, then kept; a bad or missing file throws one ContentError and is not kept.
class ContentLibrary {
public:
    /// Reads from the folder that holds scenes/, levels/ and prefabs/. What else the game reads
    /// (sounds/, clips/, sprites/, settings.json) comes from `shared` when the folder has none
    /// of its own, as a test fixture borrows the game's; empty: the folder itself.
    explicit ContentLibrary(std::filesystem::path contentRoot, std::filesystem::path shared = {});
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;
    ~ContentLibrary();

    const std::filesystem::path& Root() const { return m_root; }
    /// The folder that holds `entry` ("sounds", "settings.json"): the root when it has one,
    /// else the shared folder.
    std::filesystem::path FolderWith(const std::string& entry) const;

    /// The template at a resource path: "Levels/level7" is levels/level7.json (the first segment
    /// lower-cased names the folder, the rest is the file's stem).
    const ObjectDesc& Template(const std::string& resourcePath);
    bool HasTemplate(const std::string& resourcePath) const;
    /// The scene of scenes/<name>.json.
    const SceneDesc& Scene(const std::string& name);
    bool HasScene(const std::string& name) const;
    /// The prefab of prefabs/<name>.json.
    const ObjectDesc& Prefab(const std::string& name);
    bool HasPrefab(const std::string& name) const;

    /// The library the game reads from; throws std::logic_error when none is set.
    static ContentLibrary& Active();
    static void SetActive(ContentLibrary* library);

private:
    struct Location {
        std::filesystem::path path;
        std::string shown; ///< as messages show it: "content/levels/level7.json"
        std::string key;   ///< "levels/level7"
    };

    Location Locate(const std::string& folder, const std::string& stem) const;
    Location LocateResource(const std::string& resourcePath) const;
    std::string ReadText(const Location& location) const;
    ContentReader ReaderFor(const Location& location);
    const ObjectDesc& ReadTemplateAt(const Location& location,
                                     std::map<std::string, std::unique_ptr<ObjectDesc>>& cache);
    const ObjectDesc& PrefabFor(const std::string& name, const ContentPlace& user);

    std::filesystem::path m_root;
    std::filesystem::path m_shared;
    std::map<std::string, std::unique_ptr<ObjectDesc>> m_templates;
    std::map<std::string, std::unique_ptr<ObjectDesc>> m_prefabs;
    std::map<std::string, std::unique_ptr<SceneDesc>> m_scenes;
    std::vector<std::string> m_prefabsReading;
};

/// Reads and checks every prefab, level and scene file of the library, in name order. Returns
/// one message per failing file (its first fault; a fault shared through a prefab is listed
/// once), empty when every file is good.
std::vector<std::string> ValidateAll(ContentLibrary& library);

} // namespace gp
