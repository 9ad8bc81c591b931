/*
 * Runs the ad controller's life: one instance survives scene loads, starts both networks, preloads
 * banners hidden, and shows, hides or destroys them on request. OnStart leads through
 * InitializeAds to the requests; the small banner's report, or a timer if none comes, then moves
 * the game from the splash to the menu. Show and hide calls go through ShowBanner and HideBanner,
 * which check the ad state before touching a banner. A banner field stays filled after Destroy, so
 * a later request does not create that banner again.
 */
#include "ads/Ads_Manager.h"

#include "ads/Ads_ManagerSteps.h"
#include "levels/PrefKeys.h"
#include "platform/core/Prefs.h"
#include "platform/core/TypeRegistry.h"

#include <stdexcept>

// Lifecycle, initialisation, the splash hand-over and the banners. The full-screen ads and the
// show policies are in Ads_ManagerFullScreen.cpp.

namespace gp {

namespace {
// The platform's value for a screen that never sleeps.
constexpr int kSleepNever = -1;
constexpr double kSetFalseDelay = 5.0;
// Seconds until LoadGame, counted from the small banner's request for the first and from its
// report for the other two. A load reported at 0.5 s leaves the splash at about 0.6 s, a failure
// at 0.5 s at about 1.5 s, and silence at 2 s.
constexpr double kSplashLongest = 2.0;
constexpr double kAfterBannerLoaded = 0.1;
constexpr double kAfterBannerFailed = 1.0;
const char* const kSplashScene = "Splash";
const char* const kHomeScene = "Home";

// Turns a null banner into an exception with a readable message instead of a null dereference. It
// throws, so call it inside a Guarded block, as the callers here do.
Banner& Made(const std::unique_ptr<Banner>& banner, const char* which) {
    if (!banner)
        throw std::runtime_error(std::string("the ") + which + " banner was never requested");
    return *banner;
}
} // namespace

// The controller in charge. OnStart compares itself with this to tell the real one from a copy
// that a later scene brought along.
Handle<Ads_Manager> Ads_Manager::Instance;

class AdsManagerType {
public:
    // The names are plain strings that must be kept in step with the members by hand. Banner and
    // ad pointers are exposed only as null or not, so a destroyed banner still reads as true.
    // LoadGame and SetFalse are also the names passed to Invoke below.
    static void Describe(TypeBuilder<Ads_Manager>& type) {
        using M = Ads_Manager;
        type.Field("Session_Pauses", &M::Session_Pauses)
            .State("appID", [](const M& m) { return m.appID; })
            .State("bannerID", [](const M& m) { return m.bannerID; })
            .State("bannerSmallPosition",
                   [](const M& m) { return AdPositionName(m.bannerSmallPosition); })
            .State("bannerSmallTopPosition",
                   [](const M& m) { return AdPositionName(m.bannerSmallTopPosition); })
            .State("bannerLargePosition",
                   [](const M& m) { return AdPositionName(m.bannerLargePosition); })
            .State("interstitialID", [](const M& m) { return m.interstitialID; })
            .State("vexaAdID", [](const M& m) { return m.vexaAdID; })
            .State("rewardedPlacementId", [](const M& m) { return m.rewardedPlacementId; })
            .State("normalPlacementId", [](const M& m) { return m.normalPlacementId; })
            .Field("enableTestMode", &M::enableTestMode)
            .State("kobalRewardedVideoID", [](const M& m) { return m.kobalRewardedVideoID; })
            .State("smallbannerView", [](const M& m) { return m.smallbannerView != nullptr; })
            .State("smallTopBannerView", [](const M& m) { return m.smallTopBannerView != nullptr; })
            .State("largebannerView", [](const M& m) { return m.largebannerView != nullptr; })
            .State("interstitial", [](const M& m) { return m.interstitial != nullptr; })
            .State("isInternet", [](const M& m) { return m.isInternet; })
            .State("isAdInitialized", [](const M& m) { return m.isAdInitialized; })
            .State("rewardNumber", [](const M& m) { return m.rewardNumber; })
            .State("isRewarded_Ready", [](const M& m) { return m.isRewarded_Ready; })
            .State("isKobalVidReady", [](const M& m) { return m.isKobalVidReady; })
            .State("kobalRewardVideo", [](const M& m) { return m.kobalRewardVideo != nullptr; });
        type.Method("LoadGame", &M::LoadGame)
            .Method("SetFalse", &M::SetFalse)
            .Method("FindPlaceHolder", &M::FindPlaceHolder)
            .Method("RequestTopBanner", &M::RequestTopBanner)
            .Method("DestroyAdsOnQuit", &M::DestroyAdsOnQuit)
            .Method("ShowSmallKobalBanner", &M::ShowSmallKobalBanner)
            .Method("HideSmallKobalBanner", &M::HideSmallKobalBanner)
            .Method("ShowTopKobalBanner", &M::ShowTopKobalBanner)
            .Method("HideTopKobalBanner", &M::HideTopKobalBanner)
            .Method("ShowLargeKobalBanner", &M::ShowLargeKobalBanner)
            .Method("HideLargeKobalBanner", &M::HideLargeKobalBanner)
            .Method("HideLargeOnRemoveAd", &M::HideLargeOnRemoveAd)
            .Method("DestroySmallBanner", &M::DestroySmallBanner)
            .Method("DestroyBottomBanner", &M::DestroyBottomBanner)
            .Method("DestroyLargeBanner", &M::DestroyLargeBanner)
            .Method("RemoveKobalAds", &M::RemoveKobalAds)
            .Method("InitVexaAds", &M::InitVexaAds)
            .Method("ShowInterstitial", &M::ShowInterstitial)
            .Method("RequestKobalRewarded", &M::RequestKobalRewarded)
            .Method("WatchKobalRewarded", &M::WatchKobalRewarded)
            .Method("ShowVexaVideoAd", &M::ShowVexaVideoAd)
            .Method("ShowVexaRewardedVideoAd", &M::ShowVexaRewardedVideoAd)
            .Method("Show_Vexa", &M::Show_Vexa)
            .Method("Show_Kobal_Vexa", &M::Show_Kobal_Vexa)
            .Method("Show_Vexa_Kobal", &M::Show_Vexa_Kobal)
            .Instance([] { return Ads_Manager::Instance.Get(); });
    }
};

GIFTPIN_COMPONENT(Ads_Manager) {
    AdsManagerType::Describe(type);
}

Ads_Manager::Ads_Manager() {
    // With no services the identifiers keep their defaults, so a controller can be constructed
    // without ad networks; Current would throw here.
    if (!AdServices::Exists())
        return;
    const AdSettings& settings = AdServices::Current().Settings();
    appID = settings.appId;
    bannerID = settings.bannerId;
    interstitialID = settings.interstitialId;
    vexaAdID = settings.gameId;
    enableTestMode = settings.enableTestMode;
    kobalRewardedVideoID = settings.rewardedVideoId;
    // Only stored for now; OnStart puts them in place of the real identifiers when test mode is
    // on. The rewarded video has no test identifier in the settings.
    m_testBannerId = settings.testBannerId;
    m_testInterstitialId = settings.testInterstitialId;
}

// Looked up on each call and not kept, so it throws std::logic_error once the services are gone;
// OnDestroy therefore asks Exists first.
AdServices& Ads_Manager::Services() const {
    return AdServices::Current();
}

BannerNetwork& Ads_Manager::Banners() const {
    return Services().Banners();
}

VideoNetwork& Ads_Manager::Videos() const {
    return Services().Videos();
}

void Ads_Manager::OnCreate() {
    // These two run before the instance check, so a copy that is about to be refused applies them
    // as well.
    GetEngine().SetTimeScale(1.0f);
    GetEngine().SetSleepTimeout(kSleepNever);
    Guarded("OnCreate", [this] {
        // A refused copy must stop here: going on would keep it across loads and make it the
        // target of AdCalls in place of the real controller.
        if (!RegisterSingleInstance(Instance, *this))
            return;
        Object().KeepAcrossLoads();
        AdCalls::SetTarget(*this);
    });
}

void Ads_Manager::OnStart() {
    // A copy met in a later scene has already asked for its own destruction; it starts nothing.
    if (Instance.Get() != this)
        return;
    // Must come before InitializeAds, which creates banners with bannerID at once; a later swap
    // would leave them on the real ad unit.
    if (enableTestMode) {
        bannerID = m_testBannerId;
        interstitialID = m_testInterstitialId;
    }
    IsInternetConnection();
    Guarded("InitializeAds", [this] { InitializeAds(); });
    Invoke("SetFalse", kSetFalseDelay);
    Prefs& prefs = GetEngine().GetPrefs();
    prefs.SetInt(PrefKeys::sessionstart, 0);
    // Only a stored 2 is stepped down to 1; other values stay. Below, a Demo of -3 becomes 0 while
    // 4 is kept.
    if (prefs.GetInt(PrefKeys::sessionstart_levels) == 2)
        prefs.SetInt(PrefKeys::sessionstart_levels, 1);
    if (prefs.GetInt(PrefKeys::Demo) <= 0)
        prefs.SetInt(PrefKeys::Demo, 0);
}

void Ads_Manager::OnApplicationQuit() {
    Guarded("OnApplicationQuit", [this] {
        GetEngine().GetPrefs().SetInt(PrefKeys::currentUnlockedsling, 0);
        RemoveKobalAds();
    });
}

void Ads_Manager::OnDestroy() {
    // The networks outlive a controller only while the app runs; at shutdown they may be gone.
    if (!AdServices::Exists())
        return;
    // Undoes the AddListener of InitVexaAds, so that the video network does not go on reporting to
    // a destroyed controller.
    Videos().RemoveListener(*this);
    UnsubscribeRewardedCallBack();
}

void Ads_Manager::DestroyAdsOnQuit() {
    Guarded("DestroyAdsOnQuit", [this] { Object().Destroy(); });
}

// Returns false on the call that starts the ads, even when the start succeeds: that show or hide
// is dropped, and the next one goes through. After a normal OnStart the flag is already set, so
// calls pass straight away.
bool Ads_Manager::CheckInitialization() {
    if (isAdInitialized)
        return true;
    isAdInitialized = false;
    InitializeAds();
    return false;
}

bool Ads_Manager::IsInternetConnection() {
    // No connection is probed; the answer is true whatever the network state, so callers cannot
    // use it to detect being offline.
    isInternet = true;
    return true;
}

void Ads_Manager::LoadGame() {
    // Several loads are scheduled (after the banner's report and after 2 s); only one that
    // runs while the splash is still up may load the menu, or a later one would pull the
    // player back to "Home" from wherever they have gone since.
    if (GetEngine().ActiveSceneName() == kSplashScene)
        GetEngine().LoadScene(kHomeScene);
}

void Ads_Manager::InitializeAds() {
    // Set before the work, so it means that a start was attempted, not that it succeeded. If a
    // step below throws, CheckInitialization will not try again.
    isAdInitialized = true;
    InitVexaAds();
    // The banner network is initialised before the requests that create banners on it. The top
    // banner is not among them; it waits for its own RequestTopBanner call.
    Banners().Initialize(appID);
    Guarded("InitializeAds", [this] {
        RequestBanner();
        RequestLargeBanner();
        RequestInterstitial();
    });
}

void Ads_Manager::SetFalse() {}

void Ads_Manager::InitVexaAds() {
    VideoNetwork& videos = Videos();
    // Added before the checks and before Initialize, so a report raised during initialisation
    // already finds its listener. The early returns below leave it attached, and OnDestroy removes
    // it.
    videos.AddListener(*this);
    if (vexaAdID.empty()) {
        Log::Error("Failed to initialize Vexa Ads. Game ID is null or empty.");
        return;
    }
    if (!videos.IsSupported()) {
        Log::Warning("Unable to initialize Vexa Ads. Platform not supported.");
        return;
    }
    if (videos.IsInitialized()) {
        Log::Info("Vexa Ads is already initialized.");
        return;
    }
    videos.Initialize(vexaAdID, enableTestMode);
}

AdRequest Ads_Manager::CreateAdRequest() {
    return AdRequest{};
}

void Ads_Manager::RequestBanner() {
    AdOp trace("RequestBanner");
    if (smallbannerView)
        return;
    // Scheduled before the banner is created, so the splash still ends if creation fails or the
    // network never reports. The early return above keeps a repeated request from scheduling it
    // again.
    Invoke("LoadGame", kSplashLongest);
    smallbannerView = Banners().CreateBanner(bannerID, AdSize::Banner(), bannerSmallPosition);
    HandOver(smallbannerView->OnAdLoaded, "HandleAdLoaded", &Ads_Manager::HandleAdLoaded);
    HandOver(smallbannerView->OnAdLeavingApplication, "HandleAdLeftApplication",
             &Ads_Manager::HandleAdLeftApplication);
    smallbannerView->LoadAd(CreateAdRequest());
    // Preloading must not put the ad on screen; it stays hidden until ShowSmallKobalBanner.
    smallbannerView->Hide();
    HandOver(smallbannerView->OnAdFailedToLoad, "HandleAdError", &Ads_Manager::HandleAdError);
}

// Has to run before ShowTopKobalBanner or HideTopKobalBanner, which otherwise fail in Made with
// "the top banner was never requested". It uses the same ad unit as the small banner, at another
// position, and has no part in leaving the splash.
void Ads_Manager::RequestTopBanner() {
    AdOp trace("RequestTopBanner");
    if (smallTopBannerView)
        return;
    smallTopBannerView = Banners().CreateBanner(bannerID, AdSize::Banner(), bannerSmallTopPosition);
    HandOver(smallTopBannerView->OnAdLoaded, "HandleTopAdLoaded", &Ads_Manager::HandleTopAdLoaded);
    HandOver(smallTopBannerView->OnAdLeavingApplication, "HandleAdLeftApplicationTop",
             &Ads_Manager::HandleAdLeftApplicationTop);
    smallTopBannerView->LoadAd(CreateAdRequest());
    smallTopBannerView->Hide();
}

void Ads_Manager::RequestLargeBanner() {
    AdOp trace("RequestLargeBanner");
    if (largebannerView)
        return;
    largebannerView =
        Banners().CreateBanner(bannerID, AdSize::MediumRectangle(), bannerLargePosition);
    HandOver(largebannerView->OnAdLoaded, "HandleLargeBannerAdLoaded",
             &Ads_Manager::HandleLargeBannerAdLoaded);
    HandOver(largebannerView->OnAdLeavingApplication, "HandleLargeBannerAdLeftApplication",
             &Ads_Manager::HandleLargeBannerAdLeftApplication);
    largebannerView->LoadAd(CreateAdRequest());
    largebannerView->Hide();
}

void Ads_Manager::HandleAdLoaded(const AdSender&, const AdArgs&) {
    // Ignores loads reported after the splash, such as those of a refreshing banner. LoadGame
    // checks the scene again, because it may change during the delay.
    if (GetEngine().ActiveSceneName() == kSplashScene)
        Invoke("LoadGame", kAfterBannerLoaded);
}

void Ads_Manager::HandleAdError(const AdSender&, const AdFailedToLoadArgs&) {
    if (GetEngine().ActiveSceneName() == kSplashScene)
        Invoke("LoadGame", kAfterBannerFailed);
}

void Ads_Manager::HandleTopAdLoaded(const AdSender&, const AdArgs&) {}

void Ads_Manager::HandleLargeBannerAdLoaded(const AdSender&, const AdArgs&) {}

void Ads_Manager::HandleAdLeftApplication(const AdSender&, const AdArgs&) {
    Guarded("HandleAdLeftApplication", [this] {
        Banner& banner = Made(smallbannerView, "small");
        // Once the player has left through this banner, its later loads and exits are no longer
        // handled. The names must match those given to HandOver, since a handler is found by owner
        // and name and a detach without a match does nothing. HandleAdError stays attached.
        Detach(banner.OnAdLoaded, "HandleAdLoaded");
        Detach(banner.OnAdLeavingApplication, "HandleAdLeftApplication");
    });
}

void Ads_Manager::HandleAdLeftApplicationTop(const AdSender&, const AdArgs&) {
    Guarded("HandleAdLeftApplicationTop", [this] {
        Banner& banner = Made(smallTopBannerView, "top");
        Detach(banner.OnAdLoaded, "HandleTopAdLoaded");
        Detach(banner.OnAdLeavingApplication, "HandleAdLeftApplicationTop");
    });
}

void Ads_Manager::HandleLargeBannerAdLeftApplication(const AdSender&, const AdArgs&) {
    Guarded("HandleLargeBannerAdLeftApplication", [this] {
        Banner& banner = Made(largebannerView, "large");
        Detach(banner.OnAdLoaded, "HandleLargeBannerAdLoaded");
        Detach(banner.OnAdLeavingApplication, "HandleLargeBannerAdLeftApplication");
    });
}

bool Ads_Manager::AdsUnlocked() {
    // Any value but 0 counts as unlocked, negative ones included.
    return GetEngine().GetPrefs().GetInt(PrefKeys::ADSUNLOCK) != 0;
}

void Ads_Manager::ShowBanner(const char* op, const std::unique_ptr<Banner>& banner,
                             const char* which, const char* shown) {
    AdOp trace(op);
    // Tested first, so a player with ads unlocked does not even trigger initialisation through
    // CheckInitialization.
    if (AdsUnlocked())
        return;
    IsInternetConnection();
    if (!CheckInitialization())
        return;
    // The pointer is passed in unopened so that a null is met inside Guarded and not in the
    // caller. The trace records the banner as reached only when Guarded reports success.
    if (Guarded(op, [&] { Made(banner, which).Show(); }))
        trace.Reached(shown);
}

void Ads_Manager::HideBanner(const char* op, const std::unique_ptr<Banner>& banner,
                             const char* which, bool testsUnlock) {
    AdOp trace(op);
    // With testsUnlock set, unlocked ads end the call early and a banner already on screen stays
    // there. HideLargeOnRemoveAd passes false, so it can still take the large banner down after
    // ADSUNLOCK has been set.
    if (testsUnlock && AdsUnlocked())
        return;
    if (!CheckInitialization())
        return;
    Guarded(op, [&] { Made(banner, which).Hide(); });
}

void Ads_Manager::ShowSmallKobalBanner() {
    ShowBanner("ShowSmallKobalBanner", smallbannerView, "small", "banner-small");
}

void Ads_Manager::HideSmallKobalBanner() {
    HideBanner("HideSmallKobalBanner", smallbannerView, "small", true);
}

void Ads_Manager::ShowTopKobalBanner() {
    ShowBanner("ShowTopKobalBanner", smallTopBannerView, "top", "banner-top");
}

void Ads_Manager::HideTopKobalBanner() {
    HideBanner("HideTopKobalBanner", smallTopBannerView, "top", true);
}

void Ads_Manager::ShowLargeKobalBanner() {
    ShowBanner("ShowLargeKobalBanner", largebannerView, "large", "banner-large");
}

void Ads_Manager::HideLargeKobalBanner() {
    HideBanner("HideLargeKobalBanner", largebannerView, "large", true);
}

void Ads_Manager::HideLargeOnRemoveAd() {
    HideBanner("HideLargeOnRemoveAd", largebannerView, "large", false);
}

void Ads_Manager::DestroyBanner(const char* op, const std::unique_ptr<Banner>& banner) {
    AdOp trace(op);
    // Unlike show and hide, destroying a banner that was never requested is no error, so
    // RemoveKobalAds can run whichever banners exist.
    if (!banner)
        return;
    // The field keeps the destroyed banner, so a later request for it does nothing.
    Guarded(op, [&] { banner->Destroy(); });
}

void Ads_Manager::DestroySmallBanner() {
    DestroyBanner("DestroySmallBanner", smallbannerView);
}

// Acts on the banner made by RequestTopBanner, whatever its name suggests; the one made by
// RequestBanner belongs to DestroySmallBanner.
void Ads_Manager::DestroyBottomBanner() {
    DestroyBanner("DestroyBottomBanner", smallTopBannerView);
}

void Ads_Manager::DestroyLargeBanner() {
    DestroyBanner("DestroyLargeBanner", largebannerView);
}

// Covers the three banners only; the interstitial, the rewarded video and the video listener are
// left as they are. OnApplicationQuit ends with this call.
void Ads_Manager::RemoveKobalAds() {
    AdOp trace("RemoveKobalAds");
    Guarded("RemoveKobalAds", [this] {
        DestroySmallBanner();
        DestroyBottomBanner();
        DestroyLargeBanner();
    });
}

} // namespace gp
