#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/LiquidBlob.h"
#include "platform/render/LiquidKind.h"
#include "platform/render/LiquidPainter.h"
#include "platform/render/RenderContext.h"
#include "platform/render/StillBackground.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/CanvasPainter.h"
#include "platform/ui/UiLayout.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <thread>

namespace gp {

namespace {
constexpr Vec2 kDefaultView{540.0f, 960.0f};

/// An SDL software renderer drawing into a surface; owns both.
struct OffscreenTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;

    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget() {
        if (sdl)
            SDL_DestroyRenderer(sdl);
        if (surface)
            SDL_FreeSurface(surface);
    }
};
} // namespace

struct Renderer::Impl {
    explicit Impl(SDL_Renderer* target)
        : sdl(target), sprites(target), texts(target), fills(target), background(target) {}

    // Declared first, so it outlives the caches whose textures it holds.
    OffscreenTarget offscreen;
    SDL_Renderer* sdl;
    SpriteTextures sprites;
    TextTextures texts;
    FillTextures fills;
    LiquidPainter liquid;
    StillBackground background;
    DrawList drawList;
    CanvasList canvases;
    unsigned long long preparedScene = 0; // the scene version whose hidden sprites are readied
    Geometry geometry;
    std::set<std::string> unknownLiquids;

    void DrawLiquid(const RenderContext& context, const DrawItem& item);
    void DrawWorld(RenderContext& context, const std::vector<DrawItem>& items, Color background);
};

namespace {
void ReadyWorld(const RenderContext& context, const std::vector<DrawItem>& items) {
    for (const DrawItem& item : items)
        if (item.renderer)
            item.renderer->Prepare(context);
}
} // namespace

Renderer::Renderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string& error) {
    OffscreenTarget target;
    target.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (target.surface)
        target.sdl = SDL_CreateSoftwareRenderer(target.surface);
    if (!target.sdl) {
        error = "cannot draw offscreen at " + std::to_string(width) + " x " +
                std::to_string(height) + ": " + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(target.sdl);
    std::swap(impl->offscreen.surface, target.surface);
    std::swap(impl->offscreen.sdl, target.sdl);
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::ForWindow(SDL_Renderer* target) {
    return std::unique_ptr<Renderer>(new Renderer(std::make_unique<Impl>(target)));
}

int Renderer::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_impl->sdl, &w, &h);
    return w;
}

int Renderer::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_impl->sdl, &w, &h);
    return h;
}

void Renderer::Impl::DrawLiquid(const RenderContext& context, const DrawItem& item) {
    const std::string& name = item.liquid.front()->kind;
    const LiquidKind* kind = FindLiquidKind(name);
    if (!kind) {
        if (unknownLiquids.insert(name).second)
            Log::Warning("liquid kind \"" + name + "\" of \"" +
                         item.liquid.front()->Object().Path() + "\" is not drawn; expected " +
                         LiquidKindsExpected());
        return;
    }
    liquid.Draw(context, *kind, item.liquid);
}

void Renderer::Impl::DrawWorld(RenderContext& context, const std::vector<DrawItem>& items,
                               Color backgroundColour) {
    const size_t opening = background.Draw(context, items, backgroundColour);
    for (size_t i = opening; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.renderer)
            item.renderer->Draw(context);
        else
            DrawLiquid(context, item);
    }
}

void Renderer::Draw(Engine& engine) {
    Impl& impl = *m_impl;
    SDL_Renderer* sdl = impl.sdl;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(sdl, &outputWidth, &outputHeight);
    const Vec2 screen = engine.GetInput().screenSize;
    const Vec2 view = screen.x > 0.0f && screen.y > 0.0f ? screen : kDefaultView;

    RenderContext context;
    context.sdl = sdl;
    context.sprites = &impl.sprites;
    context.texts = &impl.texts;
    context.fills = &impl.fills;
    context.geometry = &impl.geometry;
    context.canvases = &impl.canvases;
    context.engine = &engine;
    // A camera that shows nothing (size 0 or less) draws no world rather than a broken one.
    const Camera* camera = Camera::Main(engine);
    context.camera = camera && camera->orthographicSize > 0.0f ? camera : nullptr;
    context.viewSize = view;
    context.viewport = Letterbox(outputWidth, outputHeight, view);
    context.scale = static_cast<float>(context.viewport.h) / view.y;
    context.time = engine.GetTime().time;
    if (context.camera)
        context.jolt = context.camera->JoltNow();

    const Color background = context.camera ? context.camera->background : Color{0, 0, 0, 1};
    static const std::vector<DrawItem> kNothing;
    const std::vector<DrawItem>& items = context.camera ? impl.drawList.Build(engine) : kNothing;
    // Black bars around the view; the view's own background comes with the opening sprites.
    const bool bars = context.viewport.w != outputWidth || context.viewport.h != outputHeight;
    SDL_RenderSetViewport(sdl, nullptr);
    if (bars) {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
    }
    SDL_RenderSetViewport(sdl, &context.viewport);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);

    // Under a canvas that fills the view all but opaquely (a fade at its darkest) the world
    // does not show: what it would draw is readied off the frame instead. A scene opens under
    // its fade, so its first frame rasterises nothing of the world there and then.
    if (CanvasesCoverView(context))
        ReadyWorld(context, items);
    else
        impl.DrawWorld(context, items, background);
    DrawCanvases(context);
    // What the scene holds switched off is readied off the frame, once for each change of the
    // scene, so that showing it later costs no rasterisation there and then.
    if (context.camera && engine.SceneVersion() != impl.preparedScene) {
        impl.preparedScene = engine.SceneVersion();
        for (const WorldRenderer* renderer : impl.drawList.Dormant())
            renderer->Prepare(context);
        PrepareCanvases(context);
    }
    impl.sprites.EndFrame();
    impl.texts.EndFrame();
    impl.fills.EndFrame();
    // SDL moves each touch that arrives into the viewport set at that moment; between frames it
    // is the whole output, so a finger comes in window coordinates as the mouse does.
    SDL_RenderSetViewport(sdl, nullptr);
    SDL_RenderFlush(sdl);
}

Pixel Renderer::PixelAt(int x, int y) const {
    Uint32 value = 0;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderSetViewport(m_impl->sdl, nullptr);
    if (SDL_RenderReadPixels(m_impl->sdl, &one, SDL_PIXELFORMAT_ARGB8888, &value, 4) != 0)
        return {};
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 24)};
}

bool Renderer::SavePng(const std::filesystem::path& png, std::string& error) const {
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, Width(), Height(), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_RenderSetViewport(m_impl->sdl, nullptr);
    bool saved = frame && SDL_RenderReadPixels(m_impl->sdl, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                               frame->pixels, frame->pitch) == 0;
    saved = saved && IMG_SavePNG(frame, png.string().c_str()) == 0;
    if (!saved)
        error = "cannot write the screenshot " + png.string() + ": " + SDL_GetError();
    SDL_FreeSurface(frame);
    return saved;
}

bool Renderer::SpritesPending() const {
    return m_impl->sprites.Rasterising();
}

bool SaveScreenshot(Engine& engine, const std::filesystem::path& png, std::string& error) {
    const Vec2 screen = engine.GetInput().screenSize;
    const Vec2 view = screen.x > 0.0f && screen.y > 0.0f ? screen : kDefaultView;
    auto renderer = Renderer::CreateOffscreen(static_cast<int>(std::lround(view.x)),
                                              static_cast<int>(std::lround(view.y)), error);
    if (!renderer)
        return false;
    // A fresh renderer stands scaled textures in for sizes still being rasterised: the picture
    // waits for them, as a player's eye would after a moment.
    renderer->Draw(engine);
    while (renderer->SpritesPending()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        renderer->Draw(engine);
    }
    return renderer->SavePng(png, error);
}

} // namespace gp
