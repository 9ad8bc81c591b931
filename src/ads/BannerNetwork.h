#pragma once

#include "ads/AdEvent.h"
#include "ads/AdTypes.h"

#include <memory>
#include <string>

namespace gp {

/// One banner of the banner network. Its events come from the network's own thread. A load's
/// outcome is reported no earlier than the end of the frame in which LoadAd was called, so
/// handlers attached right after LoadAd still hear it.
class Banner {
public:
    virtual ~Banner() = default;

    AdEvent<AdArgs> OnAdLoaded;
    AdEvent<AdFailedToLoadArgs> OnAdFailedToLoad;
    AdEvent<AdArgs> OnAdLeavingApplication;

    /// Starts loading an ad into the banner.
    virtual void LoadAd(const AdRequest& request) = 0;
    /// Puts the banner on the screen; it shows its ad once one has loaded.
    virtual void Show() = 0;
    /// Takes the banner off the screen; an ad that loads while hidden stays hidden.
    virtual void Hide() = 0;
    /// Removes the banner for good; any later call on it fails.
    virtual void Destroy() = 0;
};

/// A full-screen ad of the banner network, loaded once and shown once.
class Interstitial {
public:
    virtual ~Interstitial() = default;

    AdEvent<AdArgs> OnAdLoaded;
    AdEvent<AdArgs> OnAdClosed;
    AdEvent<AdArgs> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request) = 0;
    /// Loaded and not yet shown.
    virtual bool IsLoaded() const = 0;
    /// Covers the screen with the ad; once shown it no longer reports itself loaded.
    virtual void Show() = 0;
};

/// The banner network's rewarded video: one object shared by the whole application.
class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;

    AdEvent<AdArgs> OnAdLoaded;
    AdEvent<AdArgs> OnAdClosed;
    AdEvent<AdReward> OnAdRewarded;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

/// The banner network's client, as the ad controller uses it: banners, interstitials and a
/// shared rewarded video. Every call is made on the main thread.
class BannerNetwork {
public:
    virtual ~BannerNetwork() = default;

    /// Starts the client with the application's identifier; may be called again.
    virtual void Initialize(const std::string& appId) = 0;
    /// A new banner, hidden until it is shown and loaded; the caller owns it.
    virtual std::unique_ptr<Banner> CreateBanner(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) = 0;
    /// A new interstitial for the ad unit; the caller owns it.
    virtual std::unique_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) = 0;
    /// The shared rewarded video; the client owns it.
    virtual RewardedVideo& GetRewardedVideo() = 0;
};

} // namespace gp
