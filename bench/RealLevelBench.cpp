// Real levels as players win them, each against a raw reference measured in the same run. One
// iteration is one whole play, from the level's first frame to its pass panel (see RealLevel).
//   taskset -c 0 build/release/giftpin-bench --benchmark_filter='RealLevel|WinZoom'
//       --benchmark_repetitions=3
//
// RealLevelPhysics/<level>: every physics step of the play through the bridge
//   (PhysicsWorld::FixedStep: the step, objects following their bodies, the game's reports)
//   against a plain Box2D copy of the same world (Box2DMirror), the two stepped in turn.
//   ratio = bridge / plain Box2D. "300" is level 52 with a tank that makes 300 blobs.
// RealLevelDraw/52: each frame of set-up and play drawn offscreen at 540 x 960, one frame each
//   1/60 s as a display shows them. ratio = avg_ms / raw_ms, raw_ms being a raw SDL frame of 300
//   blended circles at 540 x 960, one drawn after each frame of the level. The level is come to
//   as a player comes to it, from a second of the Home scene drawn by the same renderer:
//   home_first_ms is the renderer's very first frame (the game's start, which sets up the font
//   too), first_ms the level's first frame, which rasterises what it shows that Home did not
//   (under the fade that opens a level); frame_max_ms the longest frame
//   with its game tick, wall_max_ms the same on the wall clock (which other programs on the
//   machine lengthen too, and the sprite rasteriser's thread when it shares the core).
// Work is timed in the thread's own time, so that a busy machine slows neither side of a ratio.
// WinZoomDraw/52: the frames from the win to the pass panel, while the camera zooms in.
// RealLevelHeadless/300: the play of the 300-blob level with no devices; realtime_x = game
//   seconds played per second.
#include "Box2DMirror.h"
#include "RealLevel.h"

#include "platform/core/EngineSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <vector>

namespace gp::bench {
namespace {

using Clock = std::chrono::steady_clock;

/// The time this thread has run: what a piece of work costs, however busy the machine is with
/// other programs. Wall time is read only where a deadline is the question (a frame's 1/60 s).
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<rep>(t.tv_sec) * 1'000'000'000 + t.tv_nsec));
    }
};

constexpr int kViewWidth = 540;
constexpr int kViewHeight = 960;
constexpr int kBigTank = 300;
constexpr int kCircles = 300;
constexpr int kCircleSize = 15; // a blob of radius 0.3 at the game's 24 pixels a unit
constexpr int kWarmSteps = 2;   // the bridge builds its world at its first step, the copy after
constexpr auto kFramePeriod = std::chrono::nanoseconds(16'666'667);

template <class D> double Milliseconds(D d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Times every physics step of the bridge and of its plain copy. It sits in the engine's systems
/// on both sides of the world: the first half syncs the copy, the second reads the clock.
class StepTimer {
public:
    explicit StepTimer(Engine& engine) : m_engine(engine), m_world(PhysicsWorld::Of(engine)) {
        engine.RemoveSystem(m_world);
        engine.AddSystem(m_before);
        engine.AddSystem(m_world);
        engine.AddSystem(m_after);
    }
    ~StepTimer() {
        m_engine.RemoveSystem(m_before);
        m_engine.RemoveSystem(m_after);
    }
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

    ThreadClock::duration bridge{}, raw{};
    long long steps = 0;
    double contacts = 0.0, rawContacts = 0.0, awake = 0.0;

private:
    struct Side final : EngineSystem {
        Side(StepTimer& owner, bool first) : timer(owner), before(first) {}
        void FixedStep(float seconds) override {
            before ? timer.BeforeBridge(seconds) : timer.AfterBridge(seconds);
        }
        StepTimer& timer;
        bool before;
    };

    // Each world goes first on every other step, so neither always finds the caches warm.
    bool RawFirst() const { return m_step % 2 == 0; }
    bool Counted() const { return m_step >= kWarmSteps; }

    void StepRaw(float seconds) {
        const auto start = ThreadClock::now();
        m_mirror->Step(seconds);
        if (Counted())
            raw += ThreadClock::now() - start;
    }
    void BeforeBridge(float seconds) {
        if (!m_mirror)
            m_mirror = std::make_unique<Box2DMirror>(m_world);
        m_mirror->Sync();
        if (RawFirst())
            StepRaw(seconds);
        m_start = ThreadClock::now();
    }
    void AfterBridge(float seconds) {
        if (Counted())
            bridge += ThreadClock::now() - m_start;
        if (!RawFirst())
            StepRaw(seconds);
        if (Counted()) {
            ++steps;
            contacts += m_world.Box2DWorld().GetContactCount();
            rawContacts += m_mirror->World().GetContactCount();
            for (const b2Body* body = m_world.Box2DWorld().GetBodyList(); body;
                 body = body->GetNext())
                awake += body->IsAwake();
        }
        ++m_step;
    }

    Engine& m_engine;
    PhysicsWorld& m_world;
    Side m_before{*this, true};
    Side m_after{*this, false};
    std::unique_ptr<Box2DMirror> m_mirror;
    ThreadClock::time_point m_start;
    long long m_step = 0;
};

void Physics(benchmark::State& state, int level, int blobs) {
    ThreadClock::duration bridge{}, raw{};
    long long steps = 0;
    double contacts = 0.0, rawContacts = 0.0, awake = 0.0;
    int bodies = 0;
    for (auto _ : state) {
        RealLevel play(level, blobs);
        StepTimer timer(play.GetEngine());
        play.PlayToWin(WinningOrder(level),
                       [](Phase, const std::function<void()>& tick) { tick(); });
        bridge += timer.bridge;
        raw += timer.raw;
        steps += timer.steps;
        contacts += timer.contacts;
        rawContacts += timer.rawContacts;
        awake += timer.awake;
        bodies = PhysicsWorld::Of(play.GetEngine()).Box2DWorld().GetBodyCount();
    }
    const auto perStep = [&](ThreadClock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(steps);
    };
    state.counters["bridge_us"] = perStep(bridge);
    state.counters["raw_us"] = perStep(raw);
    state.counters["ratio"] = perStep(bridge) / perStep(raw);
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["contacts"] = contacts / static_cast<double>(steps);
    state.counters["raw_contacts"] = rawContacts / static_cast<double>(steps);
    state.counters["bodies"] = bodies;
    state.counters["awake"] = awake / static_cast<double>(steps);
}

/// Frame times of one kind, in milliseconds.
class FrameTimes {
public:
    void Add(double ms) { m_times.push_back(ms); }
    double Average() const {
        double sum = 0.0;
        for (double t : m_times)
            sum += t;
        return m_times.empty() ? 0.0 : sum / static_cast<double>(m_times.size());
    }
    double Percentile(double p) const {
        if (m_times.empty())
            return 0.0;
        std::vector<double> sorted = m_times;
        std::sort(sorted.begin(), sorted.end());
        const auto at = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
        return sorted[std::min(at, sorted.size() - 1)];
    }
    double Max() const { return Percentile(1.0); }
    size_t Count() const { return m_times.size(); }

private:
    std::vector<double> m_times;
};

/// Waits out each frame's 1/60 s, as a display's refresh would; a late frame is not made up.
class FramePacer {
public:
    void Wait() {
        m_next += kFramePeriod;
        const auto now = Clock::now();
        if (m_next > now)
            std::this_thread::sleep_until(m_next);
        else
            m_next = now;
    }

private:
    Clock::time_point m_next = Clock::now();
};

std::unique_ptr<Renderer> Offscreen() {
    std::string error;
    auto renderer = Renderer::CreateOffscreen(kViewWidth, kViewHeight, error);
    if (!renderer)
        throw std::runtime_error(error);
    return renderer;
}

/// The raw reference: SDL's software renderer clearing a 540 x 960 frame and blending 300
/// antialiased circles into it, as a game drawing its blobs one by one would. A frame of it is
/// drawn beside each frame of the level, so that both meet the machine as it is then.
class RawCircles {
public:
    RawCircles() {
        m_target = SDL_CreateRGBSurfaceWithFormat(0, kViewWidth, kViewHeight, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        m_sdl = m_target ? SDL_CreateSoftwareRenderer(m_target) : nullptr;
        SDL_Surface* disc = SDL_CreateRGBSurfaceWithFormat(0, kCircleSize, kCircleSize, 32,
                                                           SDL_PIXELFORMAT_ABGR8888);
        if (!m_sdl || !disc)
            throw std::runtime_error(std::string("raw SDL drawing: ") + SDL_GetError());
        const float r = kCircleSize / 2.0f;
        for (int y = 0; y < kCircleSize; ++y)
            for (int x = 0; x < kCircleSize; ++x) {
                const float d =
                    std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
                const auto alpha = static_cast<Uint32>(std::clamp(r - d, 0.0f, 1.0f) * 255.0f);
                auto* row =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(disc->pixels) + y * disc->pitch);
                row[x] = alpha << 24 | 0x2060F0u;
            }
        m_circle = SDL_CreateTextureFromSurface(m_sdl, disc);
        SDL_FreeSurface(disc);
        SDL_SetTextureBlendMode(m_circle, SDL_BLENDMODE_BLEND);
    }
    ~RawCircles() {
        SDL_DestroyTexture(m_circle);
        SDL_DestroyRenderer(m_sdl);
        SDL_FreeSurface(m_target);
    }
    RawCircles(const RawCircles&) = delete;
    RawCircles& operator=(const RawCircles&) = delete;

    /// Draws the next frame; its time joins the average.
    void Frame() {
        const auto start = ThreadClock::now();
        SDL_SetRenderDrawColor(m_sdl, 12, 18, 40, 255);
        SDL_RenderClear(m_sdl);
        for (int i = 0; i < kCircles; ++i) {
            const float phase = static_cast<float>(m_frames) * 0.1f + static_cast<float>(i);
            const SDL_FRect box{30.0f + static_cast<float>(i % 20) * 24.0f + 3.0f * std::sin(phase),
                                200.0f + static_cast<float>(i / 20) * 36.0f +
                                    3.0f * std::cos(phase),
                                static_cast<float>(kCircleSize), static_cast<float>(kCircleSize)};
            SDL_RenderCopyF(m_sdl, m_circle, nullptr, &box);
        }
        SDL_RenderFlush(m_sdl);
        m_total += ThreadClock::now() - start;
        ++m_frames;
    }
    double AverageMs() const {
        return m_frames ? Milliseconds(m_total) / static_cast<double>(m_frames) : 0.0;
    }

private:
    SDL_Surface* m_target = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    SDL_Texture* m_circle = nullptr;
    ThreadClock::duration m_total{};
    long long m_frames = 0;
};

/// What a drawn play measured: the draws alone, and the frames with the game's tick.
struct DrawnPlay {
    FrameTimes draws;      // the draw alone, in this thread's time
    FrameTimes frames;     // the game's tick and the draw, in this thread's time
    FrameTimes wallFrames; // the same on the wall clock, which other programs slow as well
    double homeFirst = 0.0;
    double first = 0.0;
};

constexpr int kHomeFrames = 60;

/// Draws a second of the Home scene, paced, then loads the level's scene again; returns the
/// first frame's time.
double ComeFromHome(Engine& engine, Renderer& renderer) {
    engine.LoadSceneNow("Home");
    engine.Tick();
    FramePacer pacer;
    double first = 0.0;
    for (int i = 0; i < kHomeFrames; ++i) {
        const auto start = ThreadClock::now();
        renderer.Draw(engine);
        if (i == 0)
            first = Milliseconds(ThreadClock::now() - start);
        engine.Tick();
        pacer.Wait();
    }
    engine.LoadSceneNow("GamePlay");
    engine.Tick();
    return first;
}

/// Plays the level drawing every frame up to the end of the phases measured; only those are
/// timed, and paced as a display would. With `raw`, a raw frame follows each one timed.
DrawnPlay DrawPlay(int level, bool (*measured)(Phase), RawCircles* raw = nullptr) {
    DrawnPlay result;
    RealLevel play(level);
    Engine& engine = play.GetEngine();
    auto renderer = Offscreen();
    result.homeFirst = ComeFromHome(engine, *renderer);
    FramePacer pacer;
    const auto start = ThreadClock::now();
    renderer->Draw(engine);
    result.first = Milliseconds(ThreadClock::now() - start);
    pacer.Wait();
    bool done = false;
    play.PlayToWin(WinningOrder(level), [&](Phase phase, const std::function<void()>& tick) {
        const bool timed = measured(phase);
        done |= !timed && result.draws.Count() > 0;
        const auto wall = Clock::now();
        const auto frame = ThreadClock::now();
        tick();
        if (done)
            return;
        const auto drawn = ThreadClock::now();
        renderer->Draw(engine);
        if (!timed)
            return;
        const auto end = ThreadClock::now();
        result.wallFrames.Add(Milliseconds(Clock::now() - wall));
        result.draws.Add(Milliseconds(end - drawn));
        result.frames.Add(Milliseconds(end - frame));
        if (raw)
            raw->Frame();
        pacer.Wait();
    });
    return result;
}

void LevelDraw(benchmark::State& state, int level) {
    DrawnPlay last;
    double raw = 0.0;
    for (auto _ : state) {
        RawCircles circles;
        last = DrawPlay(
            level, [](Phase phase) { return phase != Phase::WinZoom; }, &circles);
        raw = circles.AverageMs();
    }
    state.counters["avg_ms"] = last.draws.Average();
    state.counters["p99_ms"] = last.draws.Percentile(0.99);
    state.counters["max_ms"] = last.draws.Max();
    state.counters["frame_max_ms"] = last.frames.Max();
    state.counters["wall_max_ms"] = last.wallFrames.Max();
    state.counters["home_first_ms"] = last.homeFirst;
    state.counters["first_ms"] = last.first;
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = last.draws.Average() / raw;
    state.counters["frames"] = static_cast<double>(last.draws.Count());
}

void WinZoomDraw(benchmark::State& state, int level) {
    DrawnPlay last;
    for (auto _ : state)
        last = DrawPlay(level, [](Phase phase) { return phase == Phase::WinZoom; });
    state.counters["avg_ms"] = last.draws.Average();
    state.counters["p99_ms"] = last.draws.Percentile(0.99);
    state.counters["max_ms"] = last.draws.Max();
    state.counters["frame_max_ms"] = last.frames.Max();
    state.counters["wall_max_ms"] = last.wallFrames.Max();
    state.counters["frames"] = static_cast<double>(last.draws.Count());
}

void Headless(benchmark::State& state, int level, int blobs) {
    long long frames = 0;
    ThreadClock::duration played{};
    for (auto _ : state) {
        RealLevel play(level, blobs);
        const auto start = ThreadClock::now();
        play.PlayToWin(WinningOrder(level), [&](Phase, const std::function<void()>& tick) {
            tick();
            ++frames;
        });
        played += ThreadClock::now() - start;
    }
    const double seconds = std::chrono::duration<double>(played).count();
    state.counters["frames/s"] = static_cast<double>(frames) / seconds;
    state.counters["realtime_x"] = static_cast<double>(frames) / 60.0 / seconds;
}

template <class F> void Register(const std::string& name, F&& run) {
    benchmark::RegisterBenchmark(name.c_str(), std::forward<F>(run))->Unit(benchmark::kMillisecond);
}

const bool kRegistered = [] {
    for (const int level : {12, 21, 52})
        Register("RealLevelPhysics/" + std::to_string(level),
                 [level](benchmark::State& state) { Physics(state, level, 0); });
    Register("RealLevelPhysics/" + std::to_string(kBigTank),
             [](benchmark::State& state) { Physics(state, 52, kBigTank); });
    Register("RealLevelDraw/52", [](benchmark::State& state) { LevelDraw(state, 52); });
    Register("WinZoomDraw/52", [](benchmark::State& state) { WinZoomDraw(state, 52); });
    Register("RealLevelHeadless/" + std::to_string(kBigTank),
             [](benchmark::State& state) { Headless(state, 52, kBigTank); });
    return true;
}();

} // namespace
} // namespace gp::bench
