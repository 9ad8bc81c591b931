/*
 * Requests and shows the full-screen ads of both networks and passes the outcome of a rewarded
 * video back to the one caller waiting for it. Banner-network reports reach the handlers through
 * HandOver, which posts them to the main-thread queue, while the video network calls the listener
 * methods directly. A show first asks whether an ad is ready, then runs inside Guarded, and its
 * AdOp emits what was shown when the operation ends. The waiting caller lives in m_rewardFor:
 * ShowRewardedFor fills it and SettleReward empties it, whichever network reports. Interstitials
 * and banner-network videos must be requested before a show can find them loaded.
 */
#include "ads/Ads_Manager.h"

#include "ads/Ads_ManagerSteps.h"

#include <stdexcept>
#include <utility>

// The full-screen ads: the banner network's interstitial and rewarded video, the video
// network's two placements and its listener, and the show policies that choose between them.

namespace gp {

namespace {
constexpr double kPlaceholderRetry = 0.5;
const char* const kPlaceholderName = "Placeholder";

// Turns a missing interstitial into an exception, so that a step running inside Guarded ends with
// a log line instead of dereferencing null.
Interstitial& Made(const std::unique_ptr<Interstitial>& interstitial) {
    if (!interstitial)
        throw std::runtime_error("no interstitial was ever requested");
    return *interstitial;
}
} // namespace

bool Ads_Manager::InterstitialLoaded() const {
    return interstitial && interstitial->IsLoaded();
}

bool Ads_Manager::VideoReady(const std::string& placementId) {
    return Videos().IsReady(placementId);
}

// Replaces the owned interstitial, which destroys the previous one. HandleInterstitialClosed can
// call this for the very ad that closed because HandOver runs handlers from the queue, not inside
// the event of the object being destroyed.
void Ads_Manager::RequestInterstitial() {
    AdOp trace("RequestInterstitial");
    Guarded("RequestInterstitial", [this] {
        interstitial = Banners().CreateInterstitial(interstitialID);
        HandOver(interstitial->OnAdLoaded, "HandleInterstitialLoaded",
                 &Ads_Manager::HandleInterstitialLoaded);
        HandOver(interstitial->OnAdClosed, "HandleInterstitialClosed",
                 &Ads_Manager::HandleInterstitialClosed);
        HandOver(interstitial->OnAdLeavingApplication, "HandleInterstitialLeftApplication",
                 &Ads_Manager::HandleInterstitialLeftApplication);
        interstitial->LoadAd(CreateAdRequest());
    });
}

// Returns what was shown, "interstitial" or "none", so that Show_Vexa_Kobal can record it in its
// own trace. The two AdOp objects are nested: the "ShowInterstitial" event is emitted first, then
// the one of the outer operation.
const char* Ads_Manager::ShowInterstitialReached() {
    AdOp trace("ShowInterstitial");
    if (AdsUnlocked())
        return trace.Shown();
    IsInternetConnection();
    if (!CheckInitialization())
        return trace.Shown();
    if (InterstitialLoaded() && Guarded("ShowInterstitial", [this] { interstitial->Show(); }))
        trace.Reached("interstitial");
    return trace.Shown();
}

void Ads_Manager::ShowInterstitial() {
    ShowInterstitialReached();
}

void Ads_Manager::HandleInterstitialLoaded(const AdSender&, const AdArgs&) {}

// An interstitial can be shown only once, so closing one immediately requests the next.
void Ads_Manager::HandleInterstitialClosed(const AdSender&, const AdArgs&) {
    RequestInterstitial();
}

void Ads_Manager::HandleInterstitialLeftApplication(const AdSender&, const AdArgs&) {
    Guarded("HandleInterstitialLeftApplication", [this] {
        Interstitial& current = Made(interstitial);
        Detach(current.OnAdLoaded, "HandleInterstitialLoaded");
        Detach(current.OnAdClosed, "HandleInterstitialClosed");
        Detach(current.OnAdLeavingApplication, "HandleInterstitialLeftApplication");
    });
}

// Handlers are found by this controller and their name, so each name here must match the one given
// to HandOver in RequestKobalRewarded. A mismatch would leave the old handler attached and make it
// run twice after the next request.
void Ads_Manager::DetachRewarded(RewardedVideo& video) {
    Detach(video.OnAdLoaded, "HandleRewardBasedVideoLoaded");
    Detach(video.OnAdClosed, "HandleRewardBasedVideoClosed");
    Detach(video.OnAdRewarded, "HandleRewardBasedVideoRewarded");
}

void Ads_Manager::RequestKobalRewarded() {
    AdOp trace("RequestKobalRewarded");
    Guarded("RequestKobalRewarded", [this] {
        RewardedVideo& video = Banners().GetRewardedVideo();
        kobalRewardVideo = &video;
        // The shared object keeps what earlier requests attached: detach first, so each
        // handler stays attached once however often the video is requested.
        DetachRewarded(video);
        HandOver(video.OnAdLoaded, "HandleRewardBasedVideoLoaded",
                 &Ads_Manager::HandleRewardBasedVideoLoaded);
        HandOver(video.OnAdClosed, "HandleRewardBasedVideoClosed",
                 &Ads_Manager::HandleRewardBasedVideoClosed);
        HandOver(video.OnAdRewarded, "HandleRewardBasedVideoRewarded",
                 &Ads_Manager::HandleRewardBasedVideoRewarded);
        video.LoadAd(AdRequest{}, kobalRewardedVideoID);
    });
}

void Ads_Manager::HandleRewardBasedVideoLoaded(const AdSender&, const AdArgs&) {
    isKobalVidReady = true;
}

// A video closed before its reward: the reward comes first when it was watched to its end.
void Ads_Manager::HandleRewardBasedVideoClosed(const AdSender&, const AdArgs&) {
    // After a reward, m_rewardFor is already empty and this call does nothing, so a fully watched
    // video is not reported a second time as skipped.
    SettleReward(RewardOutcome::Skipped);
}

// Settles the caller before asking for the next video, so the close report that follows finds
// nobody waiting. The new request also attaches the handlers again.
void Ads_Manager::HandleRewardBasedVideoRewarded(const AdSender&, const AdReward&) {
    SettleReward(RewardOutcome::Rewarded);
    isKobalVidReady = false;
    RequestKobalRewarded();
}

// The pointer stays null until RequestKobalRewarded has run, hence the test before IsLoaded. No
// caller is stored here, so a video started this way does not by itself give SettleReward anyone
// to tell.
void Ads_Manager::WatchKobalRewarded() {
    AdOp trace("WatchKobalRewarded");
    if (kobalRewardVideo && kobalRewardVideo->IsLoaded() &&
        Guarded("WatchKobalRewarded", [this] { kobalRewardVideo->Show(); }))
        trace.Reached("rewarded");
}

void Ads_Manager::UnsubscribeRewardedCallBack() {
    if (kobalRewardVideo)
        Guarded("UnsubscribeRewardedCallBack", [this] { DetachRewarded(*kobalRewardVideo); });
}

// Looks the object up by name and, while it is absent, schedules itself again after 0.5. Once
// found, the object is attached to the controller and the retries end, even if a step of the
// adoption fails and is logged.
void Ads_Manager::FindPlaceHolder() {
    SceneObject* placeholder = GetEngine().Find(kPlaceholderName);
    if (placeholder) {
        Guarded("FindPlaceHolder", [&] {
            placeholder->KeepAcrossLoads();
            placeholder->SetParent(&Object(), true);
        });
        return;
    }
    Guarded("FindPlaceHolder", [this] { Invoke("FindPlaceHolder", kPlaceholderRetry); });
}

// A missing placement id compares unequal to the string, so it leaves the flag alone.
void Ads_Manager::OnVexaAdsReady(const std::optional<std::string>& placementId) {
    if (placementId == rewardedPlacementId)
        isRewarded_Ready = true;
}

void Ads_Manager::OnVexaAdsDidError(const std::string&) {}

void Ads_Manager::OnVexaAdsDidStart(const std::optional<std::string>&) {}

// Works in two parts: the guarded switch updates the ready flag and logs, then the outcome is
// settled outside the guard, so an exception in the first part does not skip the second. With the
// default ids, Finished for "rewardedVideo" settles as Rewarded and Skipped as Skipped, while
// either result for "video" settles nothing.
void Ads_Manager::OnVexaAdsDidFinish(const std::optional<std::string>& placementId,
                                     ShowResult showResult) {
    Guarded("OnVexaAdsDidFinish", [&] {
        switch (showResult) {
        case ShowResult::Failed:
            isRewarded_Ready = false;
            Log::Warning("The ad did not finish due to an error.");
            break;
        case ShowResult::Skipped:
            Log::Info("Skipped");
            break;
        case ShowResult::Finished:
            if (!placementId)
                throw std::invalid_argument("a finished show came without a placement id");
            if (*placementId == rewardedPlacementId)
                isRewarded_Ready = false;
            break;
        }
    });
    // A failed show reports under whatever placement failed; the others under their own.
    if (showResult == ShowResult::Failed)
        SettleReward(RewardOutcome::NotShown);
    else if (placementId == rewardedPlacementId)
        SettleReward(showResult == ShowResult::Finished ? RewardOutcome::Rewarded
                                                        : RewardOutcome::Skipped);
}

// Tests neither the ad unlock nor CheckInitialization; readiness of the placement is the only
// condition. The returned name lets Show_Vexa trace the result as its own.
const char* Ads_Manager::ShowVexaVideoAdReached() {
    AdOp trace("ShowVexaVideoAd");
    if (VideoReady(normalPlacementId) &&
        Guarded("ShowVexaVideoAd", [this] { Videos().Show(normalPlacementId); }))
        trace.Reached("video");
    return trace.Shown();
}

void Ads_Manager::ShowVexaVideoAd() {
    ShowVexaVideoAdReached();
}

// Answers from the flag kept by the listener callbacks, not from a fresh query to the network as
// VideoReady does.
bool Ads_Manager::isRewardedReady() {
    IsInternetConnection();
    if (CheckInitialization())
        return isRewarded_Ready;
    return false;
}

// The choice is made on readiness alone: if the placement is ready but its show fails, the failure
// is logged and the banner network's video is not tried.
void Ads_Manager::ShowVexaRewardedVideoAd() {
    AdOp trace("ShowVexaRewardedVideoAd");
    if (VideoReady(rewardedPlacementId)) {
        if (Guarded("ShowVexaRewardedVideoAd", [this] { Videos().Show(rewardedPlacementId); }))
            trace.Reached("rewardedVideo");
        return;
    }
    if (kobalRewardVideo && kobalRewardVideo->IsLoaded() &&
        Guarded("ShowVexaRewardedVideoAd", [this] { kobalRewardVideo->Show(); }))
        trace.Reached("rewarded");
}

bool Ads_Manager::ShowRewardedFor(std::function<void(RewardOutcome)> done) {
    AdOp trace("ShowRewardedFor");
    if (m_rewardFor || AdsUnlocked())
        return false;
    const bool placement = VideoReady(rewardedPlacementId);
    if (!placement && !(kobalRewardVideo && kobalRewardVideo->IsLoaded()))
        return false;
    // Stored before the show starts, so that a report finds its caller. While it is set, the test
    // at the top refuses a second request.
    m_rewardFor = std::move(done);
    const bool shown =
        placement ? Guarded("ShowRewardedFor", [this] { Videos().Show(rewardedPlacementId); })
                  : Guarded("ShowRewardedFor", [this] { kobalRewardVideo->Show(); });
    // The callback is dropped without being called; the false result is the caller's only answer.
    // Callers must therefore handle a refusal themselves and not wait for an outcome.
    if (!shown) {
        m_rewardFor = nullptr;
        return false;
    }
    trace.Reached(placement ? "rewardedVideo" : "rewarded");
    return true;
}

// Empties the member before calling out, so the callback may itself call ShowRewardedFor without
// being refused as a second request, and a later report for the same video finds nothing to call.
void Ads_Manager::SettleReward(RewardOutcome outcome) {
    if (auto done = std::exchange(m_rewardFor, nullptr))
        done(outcome);
}

void Ads_Manager::Show_Vexa() {
    AdOp trace("Show_Vexa");
    Guarded("Show_Vexa", [&] { trace.Reached(ShowVexaVideoAdReached()); });
}

// Falls back to the video placement only when no interstitial is loaded. A loaded one whose show
// fails still ends the operation, with "none" in the trace.
void Ads_Manager::Show_Kobal_Vexa() {
    AdOp trace("Show_Kobal_Vexa");
    if (AdsUnlocked())
        return;
    if (!CheckInitialization())
        return;
    if (InterstitialLoaded()) {
        if (Guarded("Show_Kobal_Vexa", [this] { interstitial->Show(); }))
            trace.Reached("interstitial");
        return;
    }
    if (VideoReady(normalPlacementId) &&
        Guarded("Show_Kobal_Vexa", [this] { Videos().Show(normalPlacementId); }))
        trace.Reached("video");
}

void Ads_Manager::Show_Vexa_Kobal() {
    AdOp trace("Show_Vexa_Kobal");
    if (AdsUnlocked())
        return;
    if (!CheckInitialization())
        return;
    if (VideoReady(normalPlacementId)) {
        if (Guarded("Show_Vexa_Kobal", [this] { Videos().Show(normalPlacementId); }))
            trace.Reached("video");
        return;
    }
    // The inner call repeats the unlock and initialisation tests and returns "none" when nothing
    // was shown, which Reached then records here as well.
    Guarded("Show_Vexa_Kobal", [&] { trace.Reached(ShowInterstitialReached()); });
}

} // namespace gp
