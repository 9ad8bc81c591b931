/*
 * Loading and showing calls append a line of text to one FakeRecord, and no such call raises an
 * event by itself. A test plays the network by calling methods such as Loaded, Closed or Rewarded,
 * which raise the matching event. Banners and interstitials are owned by whoever created them, so
 * they list their address in the record while they live and a test finds them there. The rewarded
 * video is a member of its network, and a video placement is ready when a test has put its name in
 * a set.
 */
#pragma once

// Recording fakes of the two ad networks: every call the controller makes is written to one
// shared list, and the tests raise the networks' events by hand.

#include "ads/BannerNetwork.h"
#include "ads/VideoNetwork.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gp::test {

class FakeBanner;
class FakeInterstitial;

/// What the fakes saw; shared, so it outlives whichever side goes first.
struct FakeRecord {
    std::vector<std::string> calls;
    // Non-owning, in order of creation: each fake adds itself when constructed and removes itself
    // when destroyed, so no entry outlives its object.
    std::vector<FakeBanner*> banners;
    std::vector<FakeInterstitial*> interstitials;
    // Turns false at the first request that is not empty and stays false; it is also true when
    // nothing was loaded.
    bool requestsEmpty = true;

    // Counts whole entries, not prefixes: "Show" does not count "Show rewardedVideo".
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

class FakeBanner final : public Banner {
public:
    FakeBanner(std::shared_ptr<FakeRecord> shared, std::string adUnit, AdSize adSize,
               AdPosition adPosition)
        : record(std::move(shared)), unit(std::move(adUnit)), size(adSize), position(adPosition) {
        record->banners.push_back(this);
    }
    ~FakeBanner() override { std::erase(record->banners, this); }

    void LoadAd(const AdRequest& request) override {
        // Use comes first in each of these calls, so on a destroyed banner it throws before any
        // state changes.
        Use("LoadAd");
        record->requestsEmpty = record->requestsEmpty && request.Empty();
    }
    void Show() override {
        Use("Show");
        shown = true;
    }
    void Hide() override {
        Use("Hide");
        shown = false;
    }
    void Destroy() override {
        Use("Destroy");
        destroyed = true;
    }

    std::string Name() const { return AdPositionName(position) + std::string(" ") + Format(); }
    // Any size other than the small banner reads as "rectangle".
    std::string Format() const { return size == AdSize::Banner() ? "banner" : "rectangle"; }
    void Loaded() { OnAdLoaded.Raise({Format(), unit}, {}); }
    void Failed() { OnAdFailedToLoad.Raise({Format(), unit}, {"No fill"}); }
    void Left() { OnAdLeavingApplication.Raise({Format(), unit}, {}); }

    std::shared_ptr<FakeRecord> record;
    std::string unit;
    AdSize size;
    AdPosition position;
    bool shown = false;
    bool destroyed = false;

private:
    // Records before it checks, so a call on a destroyed banner still appears in the list although
    // it throws. A second Destroy throws as well.
    void Use(const std::string& call) {
        record->calls.push_back(call + " " + Name());
        if (destroyed)
            throw std::logic_error("the banner has been destroyed");
    }
};

class FakeInterstitial final : public Interstitial {
public:
    FakeInterstitial(std::shared_ptr<FakeRecord> shared, std::string adUnit)
        : record(std::move(shared)), unit(std::move(adUnit)) {
        record->interstitials.push_back(this);
    }
    ~FakeInterstitial() override { std::erase(record->interstitials, this); }

    void LoadAd(const AdRequest& request) override {
        record->calls.push_back("LoadAd interstitial");
        record->requestsEmpty = record->requestsEmpty && request.Empty();
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        record->calls.push_back("Show interstitial");
        // One load pays for one show: IsLoaded is false again until the test calls Loaded. Show
        // itself does not check that an ad was loaded.
        loaded = false;
    }

    void Loaded() {
        // Set before the event is raised, so a handler that asks IsLoaded gets true.
        loaded = true;
        OnAdLoaded.Raise({"interstitial", unit}, {});
    }
    void Closed() { OnAdClosed.Raise({"interstitial", unit}, {}); }
    void Left() { OnAdLeavingApplication.Raise({"interstitial", unit}, {}); }

    std::shared_ptr<FakeRecord> record;
    std::string unit;
    bool loaded = false;
};

class FakeRewarded final : public RewardedVideo {
public:
    explicit FakeRewarded(std::shared_ptr<FakeRecord> shared) : record(std::move(shared)) {}

    void LoadAd(const AdRequest& request, const std::string& adUnitId) override {
        record->calls.push_back("LoadAd rewarded " + adUnitId);
        record->requestsEmpty = record->requestsEmpty && request.Empty();
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        record->calls.push_back("Show rewarded");
        loaded = false;
    }

    void Loaded() {
        loaded = true;
        OnAdLoaded.Raise({"rewarded", ""}, {});
    }
    // The reward and the close are separate events: a full watch is Rewarded followed by Closed,
    // an early exit is Closed alone.
    void Rewarded() { OnAdRewarded.Raise({"rewarded", ""}, {"gift", 1.0}); }
    void Closed() { OnAdClosed.Raise({"rewarded", ""}, {}); }

    std::shared_ptr<FakeRecord> record;
    bool loaded = false;
};

class FakeBannerNetwork final : public BannerNetwork {
public:
    explicit FakeBannerNetwork(std::shared_ptr<FakeRecord> shared)
        : record(std::move(shared)), rewarded(record) {}

    void Initialize(const std::string& appId) override {
        record->calls.push_back("Initialize " + appId);
    }
    std::unique_ptr<Banner> CreateBanner(const std::string& adUnitId, AdSize size,
                                         AdPosition position) override {
        auto banner = std::make_unique<FakeBanner>(record, adUnitId, size, position);
        // The entry is written after construction because its text needs the banner's own Name.
        record->calls.push_back("CreateBanner " + banner->Name() + " " + adUnitId);
        return banner;
    }
    std::unique_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override {
        record->calls.push_back("CreateInterstitial " + adUnitId);
        return std::make_unique<FakeInterstitial>(record, adUnitId);
    }
    RewardedVideo& GetRewardedVideo() override { return rewarded; }

    std::shared_ptr<FakeRecord> record;
    // Must stay declared after record: it is initialized from that member, and members are built
    // in declaration order.
    FakeRewarded rewarded;
};

class FakeVideoNetwork final : public VideoNetwork {
public:
    explicit FakeVideoNetwork(std::shared_ptr<FakeRecord> shared) : record(std::move(shared)) {}

    void AddListener(VideoListener& listener) override {
        // Each call is recorded, but an address is stored once, so a listener added twice has one
        // entry in the list.
        record->calls.push_back("AddListener");
        if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end())
            listeners.push_back(&listener);
    }
    void RemoveListener(VideoListener& listener) override { std::erase(listeners, &listener); }
    bool IsSupported() const override { return supported; }
    bool IsInitialized() const override { return initialized; }
    void Initialize(const std::string& gameId, bool testMode) override {
        // Test mode adds a suffix: "Initialize video 123 test" against "Initialize video 123".
        record->calls.push_back("Initialize video " + gameId + (testMode ? " test" : ""));
        initialized = true;
    }
    bool IsReady(const std::string& placementId) const override {
        return ready.count(placementId) > 0;
    }
    void Show(const std::string& placementId) override {
        record->calls.push_back("Show " + placementId);
        // A shown placement must be inserted again before it counts as ready. No listener is told;
        // the test reports the end itself.
        ready.erase(placementId);
    }

    std::shared_ptr<FakeRecord> record;
    std::vector<VideoListener*> listeners;
    // Filled by the tests; IsReady only looks a name up here.
    std::set<std::string> ready;
    bool supported = true;
    bool initialized = false;
};

} // namespace gp::test
