#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace gp {

/// The menu's web addresses, settings of the build in the "links" section of
/// content/settings.json.
struct MenuLinks {
    std::string privacyPolicy; ///< the privacy policy
    std::string moreGames;     ///< the maker's page in the app store
    std::string storePage;     ///< the game's own page in the app store, the shared text

    /// Reads contentRoot/settings.json; throws ContentError naming the file and the setting.
    static MenuLinks Load(const std::filesystem::path& contentRoot);
    /// Reads the "links" section of a parsed settings file shown as `fileName` in messages.
    static MenuLinks FromJson(const nlohmann::json& file, const std::string& fileName);
    /// The links of the running game: its content folder's settings, else the game's own.
    static MenuLinks Current();
};

} // namespace gp
