// Draw time of one frame at 540 x 960, offscreen on one core (SDL's software renderer): a full
// level (background, tile map, characters, pins), 300 liquid blobs and the game's HUD.
//   build/release/giftpin-bench --benchmark_filter=Draw
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LiquidBlob.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TilemapRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace gp {
namespace {

// AddBlobs splits this evenly between the two kinds. The benchmark labels spell out 300 as text
// and must be changed along with it.
constexpr int kBlobs = 300;

// The sprite's name also serves as the object's name.
SceneObject& Sprite(Engine& engine, const char* sprite, Vec2 at, Vec2 size, const char* layer) {
    SceneObject& object = engine.CreateObject(sprite);
    object.SetPosition(at);
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.size = size;
    renderer.sortingLayer = layer;
    return object;
}

/// A level as the game shows one: every row of the 15 x 27 grid of 1.5-unit cells is authored.
void AddLevel(Engine& engine) {
    SceneObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    Sprite(engine, "bg_level", {0, 0}, {22.5f, 40.0f}, "Background");
    TilemapRenderer& map = engine.CreateObject("Level1").AddComponent<TilemapRenderer>();
    map.cellSize = 1.5f;
    // 15 columns of 1.5 units span 22.5, the background's width, and -11.25 is minus half of that,
    // which centres the map on x = 0. The 27 rows make 40.5, just over the background's 40.
    map.origin = {-11.25f, 20.0f};
    map.sortingLayer = "Level Back Elements";
    map.legend.tiles = {
        {'#', "tile_ground"}, {'^', "tile_snow_top"}, {'~', "tile_ice"}, {'W', "wall"}};
    // Each row needs 15 characters to keep the columns aligned. A space has no entry in the
    // legend.
    map.rows = {"               ", "               ", "               ", "^^^^^          ",
                "#####          ", "W             W", "W        ^^^^^W", "W        #####W",
                "W             W", "W             W", "W             W", "W^^^^^   ~~~~~W",
                "W#####   #####W", "W             W", "W             W", "W             W",
                "W             W", "W             W", "W             W", "W^^^^^^^^^^^^^W",
                "W#############W", "###############", "###############", "###############",
                "###############", "###############", "###############"};
    Sprite(engine, "santa", {-7.5f, 14.2f}, {1.85f, 2.4f}, "Characters");
    Sprite(engine, "kid", {7.0f, 10.0f}, {2.0f, 2.0f}, "Characters");
    // The body is 7 long and ends at x = 3.5; the head, 1.2 wide around 3.9, starts at 3.3, so the
    // two overlap and show no gap.
    for (const float y : {-2.0f, -9.0f}) {
        Sprite(engine, "pin_body", {0.0f, y}, {7.0f, 0.5f}, "Elements");
        Sprite(engine, "pin_head", {3.9f, y}, {1.2f, 1.2f}, "Elements");
    }
    Sprite(engine, "bomb", {-4.0f, -12.0f}, {1.6f, 1.6f}, "Elements");
    Sprite(engine, "gift", {5.0f, -12.0f}, {1.6f, 1.6f}, "Elements");
}

/// Half lava, half water, settled in two chambers as the physics leaves them.
std::vector<SceneObject*> AddBlobs(Engine& engine) {
    std::vector<SceneObject*> blobs;
    for (int i = 0; i < kBlobs; ++i) {
        const bool lava = i < kBlobs / 2;
        // Counts from 0 again for the water, so both kinds fill their chamber from the bottom row
        // up.
        const int k = lava ? i : i - kBlobs / 2;
        const int row = k / 15, column = k % 15;
        SceneObject& object = engine.CreateObject(lava ? "Lava" : "Water");
        // Odd rows shift by 0.29, half the spacing, so blobs rest between those below. Blob 167 is
        // water with k = 17, row 1, column 2: x = 1.0 + 1.16 + 0.29 = 2.45 and y = -8.3 + 0.5 =
        // -7.8. Each kind fills 10 rows of 15.
        object.SetPosition(
            {(lava ? -9.6f : 1.0f) + 0.58f * static_cast<float>(column) + (row % 2 ? 0.29f : 0.0f),
             (lava ? -1.3f : -8.3f) + 0.5f * static_cast<float>(row)});
        object.AddComponent<LiquidBlob>().kind = lava ? "lava" : "water";
        // The engine made these objects; the pointers are for use only while it lives.
        blobs.push_back(&object);
    }
    return blobs;
}

void AddHud(Engine& engine) {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // Makes a child of the canvas with its rectangle set, and returns it so that the caller can
    // add the text or image.
    auto place = [&](const char* name, Vec2 anchor, Vec2 offset, Vec2 size) -> SceneObject& {
        SceneObject& object = engine.CreateObject(name, &canvas);
        UiRect& rect = object.AddComponent<UiRect>();
        rect.anchor = anchor;
        rect.offset = offset;
        rect.size = size;
        return object;
    };
    place("LevelText", {0.5f, 0.0f}, {0, 50}, {300, 60}).AddComponent<TextLabel>().text =
        "Level 12";
    // The two buttons mirror each other: anchor 1 with offset -50 against anchor 0 with offset 50.
    SceneObject& pause = place("Pause", {1.0f, 0.0f}, {-50, 50}, {72, 72});
    pause.AddComponent<Image>().sprite = "button_round";
    SceneObject& replay = place("Replay", {0.0f, 0.0f}, {50, 50}, {72, 72});
    replay.AddComponent<Image>().sprite = "button_round";
}

// Turns a failed creation into an exception carrying the renderer's message, so callers always get
// a usable pointer.
std::unique_ptr<Renderer> Offscreen(int width, int height) {
    std::string error;
    auto renderer = Renderer::CreateOffscreen(width, height, error);
    if (!renderer)
        throw std::runtime_error(error);
    return renderer;
}

/// Blobs keep moving a little, as they do in play, so every frame redraws the liquid fully.
void Jiggle(const std::vector<SceneObject*>& blobs, int frame) {
    for (size_t i = 0; i < blobs.size(); ++i) {
        const Vec2 at = blobs[i]->Position();
        // The index in the phase makes neighbours move in different directions, so the shape of
        // the liquid changes instead of sliding as a whole.
        const float phase = static_cast<float>(frame) * 0.1f + static_cast<float>(i);
        // Each move is 0.01 long and turns by 0.1 radians per frame, so a blob circles with a
        // radius of about 0.1, once in some 63 frames, and does not wander off however long the
        // benchmark runs.
        blobs[i]->SetPosition(at + Vec2{0.01f * std::sin(phase), 0.01f * std::cos(phase)});
    }
}

void DrawLevelFrame(benchmark::State& state) {
    Engine engine;
    AddLevel(engine);
    const auto blobs = AddBlobs(engine);
    AddHud(engine);
    // The only tick, ahead of the timed loop: game logic and physics are not part of the measured
    // time.
    engine.Tick();
    auto renderer = Offscreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    renderer->Draw(engine); // rasterises the sprites once
    int frame = 0;
    for (auto _ : state) {
        // Runs inside the timed loop, so its small cost counts towards the frame.
        Jiggle(blobs, ++frame);
        renderer->Draw(engine);
    }
    state.SetLabel("300 blobs, full level, HUD");
}
// The arguments arrive as range(0), the width, and range(1), the height.
BENCHMARK(DrawLevelFrame)->Args({540, 960})->Unit(benchmark::kMillisecond);

// Uses the same blobs, motion and view size as DrawLevelFrame, so the difference between the two
// times shows roughly what the level and HUD add. The size is fixed here and has to follow if the
// other's arguments change.
void DrawLiquidOnly(benchmark::State& state) {
    Engine engine;
    SceneObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    const auto blobs = AddBlobs(engine);
    auto renderer = Offscreen(540, 960);
    int frame = 0;
    for (auto _ : state) {
        Jiggle(blobs, ++frame);
        renderer->Draw(engine);
    }
    state.SetLabel("300 blobs over a cleared view");
}
BENCHMARK(DrawLiquidOnly)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gp
