/*
 * Builds the two ad networks with their settings and report queue, and keeps a process-wide
 * pointer to the set built last. The constructor publishes the pointer, and Current and Exists
 * read it without a lock, so an AdServices must be alive before anyone asks for it.
 */
#include "ads/AdServices.h"

#include "ads/local/LocalBannerNetwork.h"
#include "ads/local/LocalVideoNetwork.h"

#include <stdexcept>

namespace gp {

namespace {
AdServices* g_current = nullptr;
}

AdServices::AdServices(Engine& engine, AdSettings settings, std::unique_ptr<BannerNetwork> banners,
                       std::unique_ptr<VideoNetwork> videos)
    : m_settings(std::move(settings)), m_queue(engine), m_banners(std::move(banners)),
      m_videos(std::move(videos)) {
    g_current = this;
}

AdServices::~AdServices() {
    // Cleared only by the object it points to: if a second set was made meanwhile, destroying the
    // first leaves the second current.
    if (g_current == this)
        g_current = nullptr;
}

std::unique_ptr<AdServices> AdServices::MakeLocal(Engine& engine, AdSettings settings) {
    // The networks join the frame before the queue, so a report they deliver at the end of a
    // frame is handled in that same frame.
    auto banners = std::make_unique<LocalBannerNetwork>(engine, settings.local);
    auto videos = std::make_unique<LocalVideoNetwork>(engine, settings.local);
    // The settings are moved only here, after both networks have been given settings.local.
    return std::make_unique<AdServices>(engine, std::move(settings), std::move(banners),
                                        std::move(videos));
}

std::unique_ptr<AdServices> AdServices::LoadLocal(Engine& engine,
                                                  const std::filesystem::path& contentRoot) {
    return MakeLocal(engine, AdSettings::Load(contentRoot));
}

AdServices& AdServices::Current() {
    if (!g_current)
        throw std::logic_error("no ad networks are set up");
    return *g_current;
}

bool AdServices::Exists() {
    return g_current != nullptr;
}

} // namespace gp
