#include "platform/render/SpriteRasteriser.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

namespace gp {

namespace {
/// SDL_image rounds some widths up by a pixel when it rasterises an SVG (15 comes out 16 wide)
/// and leaves that last column and row empty: stretched into its box, such a tile shows a line
/// of whatever lies behind it. Cuts the surface back to the size asked for, in place of `loaded`.
SDL_Surface* TrimRoundedUp(SDL_Surface* loaded, int width, float aspect) {
    const int height =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / aspect)));
    if (!loaded || loaded->w <= width || loaded->w > width + 1 || loaded->h < height)
        return loaded;
    SDL_Surface* trimmed =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, loaded->format->format);
    if (!trimmed)
        return loaded;
    SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE);
    SDL_Rect part{0, 0, width, height};
    SDL_BlitSurface(loaded, &part, trimmed, nullptr);
    SDL_FreeSurface(loaded);
    return trimmed;
}

/// Whether every pixel of a 32-bit surface is fully covered.
bool IsOpaque(const SDL_Surface* surface) {
    const Uint32 alpha = surface->format->Amask;
    const auto* row = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
        const auto* pixels = reinterpret_cast<const Uint32*>(row);
        for (int x = 0; x < surface->w; ++x)
            if ((pixels[x] & alpha) != alpha)
                return false;
    }
    return true;
}
} // namespace

SpriteRaster RasteriseSprite(const std::string& bytes, bool svg, float aspect, int width,
                             Uint32 format) {
    SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = svg ? IMG_LoadSizedSVG_RW(file, width, 0) : IMG_Load_RW(file, 0);
    SDL_RWclose(file);
    if (svg)
        loaded = TrimRoundedUp(loaded, width, aspect > 0.0f ? aspect : 1.0f);
    SDL_Surface* surface =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!surface)
        return {nullptr, false, IMG_GetError()};
    SpriteRaster raster{surface, IsOpaque(surface), {}};
    // Measured on the software renderer: a sprite copies into the frame fastest in the frame's
    // own format, an opaque one with no conversion at all and a translucent one a fifth faster
    // than from SVG's own layout. A format without alpha serves only opaque ones.
    const Uint32 own = raster.opaque || SDL_ISPIXELFORMAT_ALPHA(format)
                           ? format
                           : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    if (own != SDL_PIXELFORMAT_ABGR8888) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, own, 0)) {
            SDL_FreeSurface(surface);
            raster.surface = converted;
        }
    }
    return raster;
}

SpriteRasteriser::~SpriteRasteriser() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (Finished& finished : m_finished)
        SDL_FreeSurface(finished.raster.surface);
}

void SpriteRasteriser::Submit(Job job) {
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable() && !m_threadless) {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            m_threadless = true;
        }
    }
    if (m_threadless) {
        // No threads on this platform (the browser): the job is done here and now.
        lock.unlock();
        SpriteRaster raster = RasteriseSprite(job.bytes, true, job.aspect, job.width, m_format);
        lock.lock();
        m_finished.push_back({std::move(job.sprite), job.width, std::move(raster)});
        return;
    }
    const auto after = job.urgent ? std::find_if(m_jobs.begin(), m_jobs.end(),
                                                 [](const Job& queued) { return !queued.urgent; })
                                  : m_jobs.end();
    m_jobs.insert(after, std::move(job));
    lock.unlock();
    m_wake.notify_one();
}

std::optional<SpriteRaster> SpriteRasteriser::Claim(const std::string& sprite, int width) {
    std::unique_lock lock(m_mutex);
    const auto queued = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Job& job) {
        return job.sprite == sprite && job.width == width;
    });
    if (queued != m_jobs.end()) {
        const Job job = std::move(*queued);
        m_jobs.erase(queued);
        lock.unlock();
        return RasteriseSprite(job.bytes, true, job.aspect, job.width, m_format);
    }
    m_done.wait(
        lock, [&] { return !(m_working && m_workingSprite == sprite && m_workingWidth == width); });
    return TakeOne(sprite, width);
}

std::optional<SpriteRaster> SpriteRasteriser::TakeOne(const std::string& sprite, int width) {
    const auto found = std::find_if(m_finished.begin(), m_finished.end(), [&](const Finished& f) {
        return f.sprite == sprite && f.width == width;
    });
    if (found == m_finished.end())
        return std::nullopt;
    SpriteRaster raster = std::move(found->raster);
    m_finished.erase(found);
    return raster;
}

bool SpriteRasteriser::OffTheFrame() const {
    std::lock_guard lock(m_mutex);
    return !m_threadless;
}

std::vector<SpriteRasteriser::Finished> SpriteRasteriser::TakeFinished() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_finished, {});
}

bool SpriteRasteriser::Busy() const {
    std::lock_guard lock(m_mutex);
    return m_working || !m_jobs.empty() || !m_finished.empty();
}

void SpriteRasteriser::Run() {
    // Frames come first: the rasteriser takes the time they leave. Were the system to refuse,
    // it would only compete with them more.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_working = true;
        m_workingSprite = job.sprite;
        m_workingWidth = job.width;
        lock.unlock();
        SpriteRaster raster = RasteriseSprite(job.bytes, true, job.aspect, job.width, m_format);
        lock.lock();
        m_working = false;
        m_finished.push_back({std::move(job.sprite), job.width, std::move(raster)});
        m_done.notify_all();
    }
}

} // namespace gp
