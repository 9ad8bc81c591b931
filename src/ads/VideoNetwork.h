#pragma once

#include "ads/AdTypes.h"

#include <optional>
#include <string>

namespace gp {

/// What the video network tells its listener, always on the main thread, in this order for one
/// placement: ready, did error, did start, did finish. A placement identifier may be missing.
class VideoListener {
public:
    virtual void OnVexaAdsReady(const std::optional<std::string>& placementId) = 0;
    virtual void OnVexaAdsDidError(const std::string& message) = 0;
    virtual void OnVexaAdsDidStart(const std::optional<std::string>& placementId) = 0;
    virtual void OnVexaAdsDidFinish(const std::optional<std::string>& placementId,
                                    ShowResult showResult) = 0;

protected:
    ~VideoListener() = default;
};

/// The video network's client, as the ad controller uses it: full-screen videos shown by
/// placement identifier, reported through listeners. Every call is made on the main thread.
class VideoNetwork {
public:
    virtual ~VideoNetwork() = default;

    /// Registers a listener; one already registered stays registered once.
    virtual void AddListener(VideoListener& listener) = 0;
    virtual void RemoveListener(VideoListener& listener) = 0;
    /// Whether the network runs on this platform at all.
    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    /// Starts the network for the game; in test mode it serves test ads.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    /// Whether the placement has an ad ready to show now.
    virtual bool IsReady(const std::string& placementId) const = 0;
    /// Shows the placement; the outcome arrives later through OnVexaAdsDidFinish.
    virtual void Show(const std::string& placementId) = 0;
};

} // namespace gp
