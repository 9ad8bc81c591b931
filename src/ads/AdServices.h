#pragma once

#include "ads/AdSettings.h"
#include "ads/BannerNetwork.h"
#include "ads/VideoNetwork.h"
#include "platform/services/MainThreadQueue.h"

#include <filesystem>
#include <memory>

namespace gp {

class Engine;

/// The two ad networks, the settings they were made from and the queue that hands the banner
/// network's reports to the main thread. The app makes one after its engine and keeps it until
/// the engine is gone; the ad controller reaches it through Current.
class AdServices {
public:
    /// Takes the networks; they must outlive nothing the engine still runs after this is gone.
    AdServices(Engine& engine, AdSettings settings, std::unique_ptr<BannerNetwork> banners,
               std::unique_ptr<VideoNetwork> videos);
    ~AdServices();
    AdServices(const AdServices&) = delete;
    AdServices& operator=(const AdServices&) = delete;

    /// The local networks of this build, as the settings describe them.
    static std::unique_ptr<AdServices> MakeLocal(Engine& engine, AdSettings settings);
    /// MakeLocal with the settings of contentRoot/settings.json; throws ContentError.
    static std::unique_ptr<AdServices> LoadLocal(Engine& engine,
                                                 const std::filesystem::path& contentRoot);

    /// The services in use; throws std::logic_error when none are made.
    static AdServices& Current();
    static bool Exists();

    const AdSettings& Settings() const { return m_settings; }
    BannerNetwork& Banners() { return *m_banners; }
    VideoNetwork& Videos() { return *m_videos; }
    MainThreadQueue& Queue() { return m_queue; }

private:
    AdSettings m_settings;
    // The queue outlives the networks, whose threads post to it.
    MainThreadQueue m_queue;
    std::unique_ptr<BannerNetwork> m_banners;
    std::unique_ptr<VideoNetwork> m_videos;
};

} // namespace gp
