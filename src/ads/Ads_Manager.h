#pragma once

#include "ads/AdTypes.h"
#include "ads/BannerNetwork.h"
#include "ads/VideoNetwork.h"
#include "levels/AdCalls.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gp {

class AdServices;

/// The ad controller: the one component through which the game talks to the banner network
/// and the video network. It sits in "Splash", keeps its object across scene loads, requests
/// the banners and the first interstitial, hands the splash over to "Home", and offers the
/// banner operations and the full-screen show policies. Every step that calls into a network is
/// guarded: a failure there is logged as information and ends the operation.
class Ads_Manager : public Component, public AdCalls, public VideoListener {
public:
    /// The pause counter of the pause policy; the level flow's pause counts it up.
    int32_t Session_Pauses = 0;
    /// The one live controller.
    static Handle<Ads_Manager> Instance;

    /// Takes the identifiers from the ad settings of the build.
    Ads_Manager();

    void OnCreate() override;
    void OnStart() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    /// Destroys the controller's own object.
    void DestroyAdsOnQuit();
    /// Always true: no connectivity test is made.
    bool IsInternetConnection();
    void ShowSmallKobalBanner();
    void HideSmallKobalBanner();
    void ShowTopKobalBanner();
    void HideTopKobalBanner();
    void ShowLargeKobalBanner();
    void HideLargeKobalBanner();
    /// Hides the large banner even when ads are unlocked.
    void HideLargeOnRemoveAd();
    void DestroySmallBanner();
    /// Destroys the top banner (the one at the top right), not the small bottom banner.
    void DestroyBottomBanner();
    void DestroyLargeBanner();
    void RemoveKobalAds();

    void HandleAdLoaded(const AdSender& sender, const AdArgs& args);
    void HandleAdError(const AdSender& sender, const AdFailedToLoadArgs& args);
    void HandleTopAdLoaded(const AdSender& sender, const AdArgs& args);
    void HandleAdLeftApplication(const AdSender& sender, const AdArgs& args);
    void HandleAdLeftApplicationTop(const AdSender& sender, const AdArgs& args);
    void HandleLargeBannerAdLoaded(const AdSender& sender, const AdArgs& args);
    void HandleLargeBannerAdLeftApplication(const AdSender& sender, const AdArgs& args);

    /// Registers the listener and initialises the video network when it can.
    void InitVexaAds();

    /// The banner network's interstitial, when one has loaded.
    void ShowInterstitial() override;
    void HandleInterstitialLoaded(const AdSender& sender, const AdArgs& args);
    void HandleInterstitialClosed(const AdSender& sender, const AdArgs& args);
    void HandleInterstitialLeftApplication(const AdSender& sender, const AdArgs& args);

    /// Loads the banner network's shared rewarded video, with each handler attached once.
    void RequestKobalRewarded();
    void HandleRewardBasedVideoLoaded(const AdSender& sender, const AdArgs& args);
    void HandleRewardBasedVideoClosed(const AdSender& sender, const AdArgs& args);
    void HandleRewardBasedVideoRewarded(const AdSender& sender, const AdReward& reward);
    void WatchKobalRewarded();

    void ShowVexaVideoAd();
    /// Whether the video network's rewarded placement is ready; starts the initialisation
    /// and reports false when the controller has not initialised yet.
    bool isRewardedReady();
    void ShowVexaRewardedVideoAd();
    void OnVexaAdsReady(const std::optional<std::string>& placementId) override;
    void OnVexaAdsDidError(const std::string& message) override;
    void OnVexaAdsDidStart(const std::optional<std::string>& placementId) override;
    void OnVexaAdsDidFinish(const std::optional<std::string>& placementId,
                            ShowResult showResult) override;

    /// The video network's normal placement, when ready; ads unlocked or not.
    void Show_Vexa();
    /// The interstitial if loaded, else the normal placement if ready.
    void Show_Kobal_Vexa() override;
    /// The normal placement if ready, else the interstitial if loaded.
    void Show_Vexa_Kobal() override;
    /// The video network's rewarded placement if ready, else the banner network's rewarded
    /// video if loaded; nothing while ads are unlocked or another such video is up.
    bool ShowRewardedFor(std::function<void(RewardOutcome)> done) override;

private:
    // Describes the type to the registry: fields, and the methods delayed calls and scenes name.
    friend class AdsManagerType;

    bool CheckInitialization();
    /// Run by delayed calls only: starts loading "Home" while the splash is showing.
    void LoadGame();
    void InitializeAds();
    /// Run by a delayed call at start; does nothing.
    void SetFalse();
    AdRequest CreateAdRequest();
    void RequestBanner();
    /// Nothing in the game calls it; a scene may bind it by name.
    void RequestTopBanner();
    void RequestLargeBanner();
    void RequestInterstitial();
    void UnsubscribeRewardedCallBack();
    /// Tells the caller of ShowRewardedFor how its video ended, once.
    void SettleReward(RewardOutcome outcome);
    /// Run by delayed calls of its own: adopts the object named "Placeholder" when it exists.
    void FindPlaceHolder();

    void ShowBanner(const char* op, const std::unique_ptr<Banner>& banner, const char* which,
                    const char* shown);
    void HideBanner(const char* op, const std::unique_ptr<Banner>& banner, const char* which,
                    bool testsUnlock);
    void DestroyBanner(const char* op, const std::unique_ptr<Banner>& banner);
    void DetachRewarded(RewardedVideo& video);
    const char* ShowInterstitialReached();
    const char* ShowVexaVideoAdReached();
    bool AdsUnlocked();
    bool InterstitialLoaded() const;
    bool VideoReady(const std::string& placementId);
    /// Runs a network step; a failure is logged as information. Returns whether it succeeded.
    template <class F> bool Guarded(const char* step, F&& body);
    template <class Args>
    void HandOver(AdEvent<Args>& event, const char* name,
                  void (Ads_Manager::*handler)(const AdSender&, const Args&));
    template <class Args> void Detach(AdEvent<Args>& event, const char* name);
    AdServices& Services() const;
    BannerNetwork& Banners() const;
    VideoNetwork& Videos() const;

    std::string appID;
    std::string bannerID;
    AdPosition bannerSmallPosition = AdPosition::Bottom;
    AdPosition bannerSmallTopPosition = AdPosition::TopRight;
    AdPosition bannerLargePosition = AdPosition::Bottom;
    std::string interstitialID;
    std::string vexaAdID;
    std::string rewardedPlacementId = "rewardedVideo";
    std::string normalPlacementId = "video";
    bool enableTestMode = false;
    std::string kobalRewardedVideoID;
    std::unique_ptr<Banner> smallbannerView;
    std::unique_ptr<Banner> smallTopBannerView;
    std::unique_ptr<Banner> largebannerView;
    std::unique_ptr<Interstitial> interstitial;
    bool isInternet = false;
    bool isAdInitialized = false;

public:
    /// Nothing in the game reads or writes it; not authored.
    int32_t rewardNumber = 0;

private:
    bool isRewarded_Ready = false;
    bool isKobalVidReady = false;
    RewardedVideo* kobalRewardVideo = nullptr;
    std::function<void(RewardOutcome)> m_rewardFor;

    std::string m_testBannerId;
    std::string m_testInterstitialId;
};

} // namespace gp
