/*
 * Plays house videos by placement and tells the registered listeners what happens to them. Work
 * that listeners hear about goes through Later into m_calls, and EndFrame runs what has come due
 * by the engine's real time. Initialize starts a load for each configured placement; a load that
 * fills makes it ready, Show uses that ad up, and closing the overlay reports the result and
 * starts the next load. One overlay at a time is shown, tracked by m_overlay.
 */
#include "ads/local/LocalVideoNetwork.h"

#include "ads/local/HouseAdViews.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <exception>
#include <string>

namespace gp {

namespace {
// Slack for rounding in the clock: at 0.99999999, a call due at 1.0 counts as reached.
constexpr double kTimeEpsilon = 1e-7;
constexpr unsigned long long kFillSeed = 0x76657861; // fixed: the same run fills the same loads

void Emit(const char* event, const std::string& placementId) {
    Trace::Emit("ad", {{"net", "video"}, {"event", event}, {"placement", placementId}});
}
} // namespace

LocalVideoNetwork::LocalVideoNetwork(Engine& engine, LocalAdSettings settings)
    : m_engine(engine), m_settings(std::move(settings)), m_random(kFillSeed) {
    // Only this loop adds placements, so the later at() lookups hold for ids taken from the map.
    for (const auto& [id, placement] : m_settings.placements)
        m_placements[id].settings = placement;
    m_engine.AddSystem(*this);
}

LocalVideoNetwork::~LocalVideoNetwork() {
    m_engine.RemoveSystem(*this);
    // The overlay's onClose captures this network, so an open overlay must not outlive it.
    if (SceneObject* overlay = m_overlay.Get())
        overlay->Destroy();
}

void LocalVideoNetwork::AddListener(VideoListener& listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void LocalVideoNetwork::RemoveListener(VideoListener& listener) {
    std::erase(m_listeners, &listener);
}

void LocalVideoNetwork::Initialize(const std::string& gameId, bool testMode) {
    // A second call would start a second load for each placement.
    if (!m_settings.videoSupported || m_initialized)
        return;
    m_initialized = true;
    m_testMode = testMode;
    Trace::Emit(
        "ad",
        {{"net", "video"}, {"event", "initialized"}, {"game", gameId}, {"testMode", testMode}});
    for (const auto& entry : m_placements)
        Load(entry.first);
}

bool LocalVideoNetwork::IsReady(const std::string& placementId) const {
    const auto it = m_placements.find(placementId);
    return m_initialized && it != m_placements.end() && it->second.ready;
}

void LocalVideoNetwork::Show(const std::string& placementId) {
    if (!IsReady(placementId)) {
        Fail(placementId, "placement \"" + placementId + "\" is not ready");
        return;
    }
    // The placement stays ready here, so a later Show can still use its ad.
    if (m_overlay) {
        Fail(placementId, "another video is showing");
        return;
    }
    Placement& placement = m_placements.at(placementId);
    placement.ready = false;
    OverlayDesign design;
    design.heading = "Video";
    design.testMode = m_testMode;
    design.settings = placement.settings;
    design.onClose = [this, placementId](bool watchedToEnd) { Closed(placementId, watchedToEnd); };
    m_overlay = &MakeHouseAdOverlay(m_engine, std::move(design));
    Later(0.0, [this, placementId] {
        Emit("started", placementId);
        Notify([&](VideoListener& l) { l.OnVexaAdsDidStart(placementId); });
    });
}

void LocalVideoNetwork::Fail(const std::string& placementId, const std::string& message) {
    Later(0.0, [this, placementId, message] {
        Emit("failed", placementId);
        Notify([&](VideoListener& l) { l.OnVexaAdsDidError(message); });
        Notify([&](VideoListener& l) { l.OnVexaAdsDidFinish(placementId, ShowResult::Failed); });
    });
}

void LocalVideoNetwork::Closed(const std::string& placementId, bool watchedToEnd) {
    // Cleared before the listeners hear of the end, so that one of them can show another ready
    // video straight away.
    m_overlay = nullptr;
    const ShowResult result = watchedToEnd ? ShowResult::Finished : ShowResult::Skipped;
    Later(0.0, [this, placementId, result] {
        Emit(ShowResultName(result), placementId);
        Notify([&](VideoListener& l) { l.OnVexaAdsDidFinish(placementId, result); });
    });
    // Queued after the finish call: even with a load time of 0, the higher sequence keeps ready
    // behind finish.
    Load(placementId);
}

void LocalVideoNetwork::Load(const std::string& placementId) {
    const LocalFullScreenSettings& settings = m_placements.at(placementId).settings;
    Later(settings.loadSeconds, [this, placementId] {
        Placement& placement = m_placements.at(placementId);
        const double fill = placement.settings.fill;
        if (fill < 1.0 && (fill <= 0.0 || m_random.Range(0.0f, 1.0f) >= fill)) {
            Emit("no-fill", placementId);
            // Retries have no limit: with loadSeconds 2 and fill 0, no-fill is traced about every
            // 2 seconds and the placement never gets ready.
            Load(placementId);
            return;
        }
        placement.ready = true;
        Emit("ready", placementId);
        Notify([&](VideoListener& l) { l.OnVexaAdsReady(placementId); });
    });
}

void LocalVideoNetwork::Later(double delay, std::function<void()> run) {
    m_calls.push_back({m_engine.GetTime().realTime + delay, ++m_sequence, std::move(run)});
}

void LocalVideoNetwork::Notify(const std::function<void(VideoListener&)>& call) {
    // A listener may remove itself (or another) during the call.
    const std::vector<VideoListener*> listeners = m_listeners;
    // The copy fixes the round: a listener added during it waits for the next one, and one removed
    // before its turn is skipped.
    for (VideoListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            call(*listener);
}

void LocalVideoNetwork::EndFrame(double) {
    const double now = m_engine.GetTime().realTime + kTimeEpsilon;
    auto split = std::stable_partition(m_calls.begin(), m_calls.end(),
                                       [now](const Call& c) { return c.due > now; });
    std::vector<Call> due(std::make_move_iterator(split), std::make_move_iterator(m_calls.end()));
    // Due calls leave m_calls before they run, since they may queue more through Later; those wait
    // for the next EndFrame even with no delay.
    m_calls.erase(split, m_calls.end());
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const Call& call : due) {
        try {
            call.run();
        } catch (const std::exception& e) {
            Log::Error(std::string("video network listener: ") + e.what());
        }
    }
}

} // namespace gp
