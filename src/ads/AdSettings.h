#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

namespace gp {

/// How the local banner network serves its banners.
struct LocalBannerSettings {
    double loadSeconds = 0.5;    ///< real seconds from a load to its report
    double fill = 1.0;           ///< share of loads that get an ad, 0 to 1; the rest fail
    double refreshSeconds = 0.0; ///< a loaded banner loads its next ad after this; 0: never
};

/// How a local full-screen ad (interstitial, rewarded video, video placement) behaves.
struct LocalFullScreenSettings {
    double loadSeconds = 1.0;       ///< real seconds from a load to its report
    double fill = 1.0;              ///< share of loads that get an ad, 0 to 1
    double closeAfterSeconds = 3.0; ///< the close control appears after this
    double lengthSeconds = 0.0;     ///< closing before this much has played is a skip
};

/// The local networks that stand in for the real ones in this build.
struct LocalAdSettings {
    LocalBannerSettings banner;
    LocalFullScreenSettings interstitial;
    LocalFullScreenSettings rewarded;
    bool videoSupported = true;
    std::map<std::string, LocalFullScreenSettings> placements;
};

/// The ad settings of the build: the networks' identifiers, the published test identifiers,
/// test mode, and the local networks' behaviour. Read from the "ads" section of
/// content/settings.json.
struct AdSettings {
    bool enableTestMode = false;
    std::string appId;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedVideoId;
    std::string testBannerId;
    std::string testInterstitialId;
    std::string gameId; ///< decimal digits; empty when the file gives none
    LocalAdSettings local;

    /// Reads contentRoot/settings.json; throws ContentError naming the file, the setting,
    /// what was found and what was expected.
    static AdSettings Load(const std::filesystem::path& contentRoot);
    /// Reads the "ads" section of a parsed settings file shown as `fileName` in messages.
    static AdSettings FromJson(const nlohmann::json& file, const std::string& fileName);
};

} // namespace gp
