/*
 * Drives a real Ads_Manager against fakes and lets a test observe it from two sides: the trace
 * events gathered in `events`, and the network calls and ads kept in the shared `record`. A test
 * usually calls Started, which builds the services, loads "Splash" and ticks once, then makes a
 * fake report something and ticks again so that the report reaches the controller. The services
 * own the fakes, so `banners` and `videos` may be used only while the current `services` lives.
 */
#pragma once

// A headless engine with preferences, a trace, the recording fake networks and scenes made in
// code: "Splash" carries an ad controller, the other scenes whatever a test asks for.

#include "FakeAdNetworks.h"
#include "ads/AdServices.h"
#include "ads/Ads_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gp::test {

/// A fresh folder, removed after everything that writes into it.
struct TempDir {
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "giftpin-ads-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so `pattern` holds the real
        // folder name afterwards.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

class AdsFixture : public testing::Test {
protected:
    // Relies on the order of the fields: `dir` is declared before `prefs`, which needs its path,
    // and so is also destroyed after it.
    AdsFixture() : prefs(dir.path) {
        engine.SetPrefs(&prefs);
        Trace::SetListener([this](const nlohmann::json& event) { events.push_back(event); });
        // The map is searched at load time, so a test can add scenes after construction. A name
        // with no entry, such as "GamePlay", loads as an empty scene.
        engine.SetSceneFactory([this](Engine& e, const std::string& name) {
            if (auto it = scenes.find(name); it != scenes.end())
                it->second(e);
        });
        scenes["Splash"] = [this](Engine&) { AddController(); };
    }
    // The listener is static and captures this fixture; left in place, it would write into a
    // destroyed `events` during a later test.
    ~AdsFixture() override { Trace::SetListener(nullptr); }

    /// The identifiers the fakes will see.
    static AdSettings Settings() {
        // Each identifier is different, so a recorded call shows which one was used.
        AdSettings settings;
        settings.appId = "app-1";
        settings.bannerId = "unit-banner";
        settings.interstitialId = "unit-interstitial";
        settings.rewardedVideoId = "unit-rewarded";
        settings.testBannerId = "test-banner";
        settings.testInterstitialId = "test-interstitial";
        settings.gameId = "1234567";
        return settings;
    }

    void MakeServices(AdSettings settings = Settings()) {
        auto fakeBanners = std::make_unique<FakeBannerNetwork>(record);
        auto fakeVideos = std::make_unique<FakeVideoNetwork>(record);
        // Taken before the move below, which leaves the unique_ptrs empty.
        banners = fakeBanners.get();
        videos = fakeVideos.get();
        services = std::make_unique<AdServices>(engine, std::move(settings), std::move(fakeBanners),
                                                std::move(fakeVideos));
    }

    // The component exists on return but has not started; its start runs in the next tick. Tests
    // of early calls depend on that gap.
    Ads_Manager& AddController() {
        SceneObject& object = engine.CreateObject("AdsManager");
        return object.AddComponent<Ads_Manager>();
    }

    /// Services, the splash scene and one frame: the controller has started.
    Ads_Manager& Started(AdSettings settings = Settings()) {
        MakeServices(std::move(settings));
        engine.LoadSceneNow("Splash");
        engine.Tick();
        return *Ads_Manager::Instance;
    }

    // Reads a field through the type registry, so private state can be checked too; an
    // unregistered name throws.
    static nlohmann::json Field(const Ads_Manager& controller, const std::string& name) {
        const FieldInfo* field = controller.Type()->FindField(name);
        if (!field)
            throw std::invalid_argument("Ads_Manager has no field " + name);
        return field->write(controller);
    }

    // Returns the first match in the record, destroyed banners included, or nullptr.
    FakeBanner* BannerAt(AdPosition position, AdSize size = AdSize::Banner()) const {
        for (FakeBanner* banner : record->banners)
            if (banner->position == position && banner->size == size)
                return banner;
        return nullptr;
    }
    FakeBanner* Small() const { return BannerAt(AdPosition::Bottom); }
    FakeBanner* Large() const { return BannerAt(AdPosition::Bottom, AdSize::MediumRectangle()); }
    FakeInterstitial* CurrentInterstitial() const {
        return record->interstitials.empty() ? nullptr : record->interstitials.back();
    }

    /// Runs one of the controller's operations by its registered name.
    void Run(Ads_Manager& controller, const std::string& op) {
        // at() throws for an unregistered name, so a misspelt operation can't pass as one that did
        // nothing.
        controller.Type()->methods.at(op)(controller);
    }

    /// What the last trace event of the operation says reached the screen.
    std::string Shown(const std::string& op) const {
        // Searches from the newest event back, so an operation run twice gives its latest result.
        // "(no event)" is kept apart from "none", which the controller itself reports when nothing
        // was shown.
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if ((*it)["ev"] == "ad" && it->value("op", "") == op)
                return (*it)["shown"];
        return "(no event)";
    }
    std::vector<std::string> Messages(const std::string& level) const {
        std::vector<std::string> messages;
        for (const auto& event : events)
            if (event["ev"] == "log" && event["level"] == level)
                messages.push_back(event["msg"]);
        return messages;
    }
    /// Game times at which a scene of the name was loaded.
    std::vector<double> SceneLoads(const std::string& name) const {
        std::vector<double> times;
        for (const auto& event : events)
            if (event["ev"] == "scene" && event["name"] == name)
                times.push_back(event["t"]);
        return times;
    }
    // Converts at 60 frames a second and rounds to the nearest: 0.6 s gives 36 frames, even if the
    // product falls just under 36.
    void RunSeconds(double seconds) { engine.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    TempDir dir;
    Engine engine;
    Prefs prefs;
    std::vector<nlohmann::json> events;
    std::map<std::string, std::function<void(Engine&)>> scenes;
    std::shared_ptr<FakeRecord> record = std::make_shared<FakeRecord>();
    FakeBannerNetwork* banners = nullptr;
    FakeVideoNetwork* videos = nullptr;
    std::unique_ptr<AdServices> services;
};

} // namespace gp::test
