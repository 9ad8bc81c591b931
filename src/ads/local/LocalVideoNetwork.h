#pragma once

#include "ads/AdSettings.h"
#include "ads/VideoNetwork.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/core/Random.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gp {

class Engine;
class SceneObject;

/// The video network of this build: GiftPin's own house videos, by placement. Once
/// initialised, each configured placement gets ready after its load time (as often as its
/// fill says; a load without an ad is tried again after the same time), shows as a full-screen
/// overlay, and loads its next ad after each show. Listener calls run on the main thread, at
/// the end of the frame in which they became due, in the order they arose.
class LocalVideoNetwork : public VideoNetwork, public EngineSystem {
public:
    LocalVideoNetwork(Engine& engine, LocalAdSettings settings);
    ~LocalVideoNetwork() override;
    LocalVideoNetwork(const LocalVideoNetwork&) = delete;
    LocalVideoNetwork& operator=(const LocalVideoNetwork&) = delete;

    void AddListener(VideoListener& listener) override;
    void RemoveListener(VideoListener& listener) override;
    bool IsSupported() const override { return m_settings.videoSupported; }
    bool IsInitialized() const override { return m_initialized; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;

    /// Makes the listener calls that are due.
    void EndFrame(double realSeconds) override;

private:
    struct Placement {
        LocalFullScreenSettings settings;
        bool ready = false;
    };
    struct Call {
        double due = 0.0;
        unsigned long long sequence = 0;
        std::function<void()> run;
    };

    void Later(double delay, std::function<void()> run);
    void Load(const std::string& placementId);
    void Closed(const std::string& placementId, bool watchedToEnd);
    void Notify(const std::function<void(VideoListener&)>& call);
    void Fail(const std::string& placementId, const std::string& message);

    Engine& m_engine;
    LocalAdSettings m_settings;
    std::map<std::string, Placement> m_placements;
    std::vector<VideoListener*> m_listeners;
    std::vector<Call> m_calls;
    unsigned long long m_sequence = 0;
    Random m_random;
    bool m_initialized = false;
    bool m_testMode = false;
    Handle<SceneObject> m_overlay;
};

} // namespace gp
