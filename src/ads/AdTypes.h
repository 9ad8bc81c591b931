#pragma once

#include <map>
#include <string>
#include <vector>

namespace gp {

/// A banner's size in the banner network's units (density-independent points).
struct AdSize {
    int width = 0;
    int height = 0;

    /// The standard banner, 320 x 50.
    static constexpr AdSize Banner() { return {320, 50}; }
    /// The medium rectangle, 300 x 250.
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    constexpr bool operator==(const AdSize&) const = default;
};

/// Where the banner network places a banner on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// The position's name as traces and messages show it: "bottom", "top-right"...
const char* AdPositionName(AdPosition position);

/// What a load asks the banner network for. The game sends only empty requests.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
    std::map<std::string, std::string> extras;

    bool Empty() const { return keywords.empty() && testDevices.empty() && extras.empty(); }
};

/// The ad object that raised an event, as a plain record: handlers run later on the main
/// thread, when the object itself may be gone.
struct AdSender {
    std::string format; ///< "banner", "medium-rectangle", "interstitial", "rewarded"
    std::string adUnitId;
};

/// The argument record of events that carry nothing.
struct AdArgs {};

/// The argument record of a failed load.
struct AdFailedToLoadArgs {
    std::string message;
};

/// What the player earned by watching a rewarded video to its end.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

/// How a show of the video network ended, as it reports it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* ShowResultName(ShowResult result);

} // namespace gp
