#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gp {

/// A sprite file's pixels at one width, as a surface in the format its texture takes.
struct SpriteRaster {
    SDL_Surface* surface = nullptr; ///< owned by whoever holds the raster; null when it failed
    bool opaque = false;            ///< every pixel fully covered
    std::string error;              ///< why there is no surface
};

/// Rasterises a sprite file (SVG at `width` pixels and the height of its aspect; a bitmap as it
/// is), in `format`, the renderer's own, which it copies fastest (translucent sprites in ARGB8888
/// where that format has no alpha). Safe on any thread.
SpriteRaster RasteriseSprite(const std::string& bytes, bool svg, float aspect, int width,
                             Uint32 format);

/// Rasterises sprites on a thread of its own, at low priority, so that no frame waits for a big
/// SVG: jobs go in, finished rasters come out in the order they were begun. Urgent jobs go before
/// the others, in the order they were asked for. The thread starts with the first job and ends
/// with the rasteriser; where no thread can start, a job is done as it is submitted. Internal to
/// the platform layer.
class SpriteRasteriser {
public:
    struct Job {
        std::string sprite;
        std::string bytes; ///< the SVG's own copy: the library may forget its sources meanwhile
        float aspect = 1.0f;
        int width = 0;
        bool urgent = false; ///< a frame would have to make it itself if it came late
    };
    struct Finished {
        std::string sprite;
        int width = 0;
        SpriteRaster raster;
    };

    explicit SpriteRasteriser(Uint32 format) : m_format(format) {}
    SpriteRasteriser(const SpriteRasteriser&) = delete;
    SpriteRasteriser& operator=(const SpriteRasteriser&) = delete;
    /// Waits for the job under way; the ones not begun and the surfaces not taken are dropped.
    ~SpriteRasteriser();

    void Submit(Job job);
    /// The rasters finished since the last call; their surfaces are the caller's.
    std::vector<Finished> TakeFinished();
    /// The raster of a job submitted for the sprite at that width, for a frame that cannot be
    /// drawn without it, so that it is made once: a finished one is handed over, one under way
    /// waited for, one not begun made here and now. Nothing when no such job was submitted.
    std::optional<SpriteRaster> Claim(const std::string& sprite, int width);
    /// Whether any job is waiting or under way, or finished and not yet taken.
    bool Busy() const;
    /// Whether jobs are done on the thread, once one has been submitted: false where they are
    /// done as they are submitted.
    bool OffTheFrame() const;

private:
    void Run();
    /// The finished raster of the sprite at that width, taken out of m_finished.
    std::optional<SpriteRaster> TakeOne(const std::string& sprite, int width);

    const Uint32 m_format;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    std::vector<Finished> m_finished;
    std::string m_workingSprite; ///< the job under way, while m_working
    int m_workingWidth = 0;
    bool m_working = false;
    bool m_stop = false;
    bool m_threadless = false;
    std::thread m_thread;
};

} // namespace gp
