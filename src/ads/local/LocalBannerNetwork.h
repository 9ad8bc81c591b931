#pragma once

#include "ads/AdSettings.h"
#include "ads/BannerNetwork.h"
#include "ads/local/ReportThread.h"
#include "platform/core/EngineSystem.h"

#include <memory>
#include <string>

namespace gp {

class Engine;

/// The banner network of this build: serves GiftPin's own house ads. Loads report after the
/// configured real seconds, get an ad as often as the configured fill says and fail otherwise;
/// banners are drawn as strips or rectangles over the scenes, interstitials and the rewarded
/// video as full-screen overlays. Its reports are raised on a thread of its own, at the end of
/// the frame whose real time reaches them, while the main thread waits: the same run raises
/// the same reports in the same frames.
class LocalBannerNetwork : public BannerNetwork, public EngineSystem {
public:
    LocalBannerNetwork(Engine& engine, LocalAdSettings settings);
    ~LocalBannerNetwork() override;
    LocalBannerNetwork(const LocalBannerNetwork&) = delete;
    LocalBannerNetwork& operator=(const LocalBannerNetwork&) = delete;

    void Initialize(const std::string& appId) override;
    std::unique_ptr<Banner> CreateBanner(const std::string& adUnitId, AdSize size,
                                         AdPosition position) override;
    std::unique_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override;
    RewardedVideo& GetRewardedVideo() override;

    /// Raises the reports that are due.
    void EndFrame(double realSeconds) override;
    /// The thread the reports are raised on.
    std::thread::id ReportThreadId() const { return m_thread.Id(); }

    struct Core;

private:
    Engine& m_engine;
    std::shared_ptr<Core> m_core;
    std::unique_ptr<RewardedVideo> m_rewarded;
    ReportThread m_thread;
};

} // namespace gp
