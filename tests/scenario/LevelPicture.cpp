/*
 * Draws one level offscreen and answers questions about the picture in world coordinates. The
 * constructor plays the level for a fixed number of frames and draws it once; Ground() then sorts
 * the area into one-unit cells, and At() finds the pixel for a world point. ShowsBackground()
 * compares that picture with a second one drawn without the level. Its first call switches scene
 * objects off for good, so read Ground() before it.
 */
#include "LevelPicture.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderContext.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TilemapRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace gp::test {

namespace fs = std::filesystem;

namespace {
constexpr int kShotFrames = 90; // as the level checker's start picture
constexpr float kViewBottom = -20.0f;
constexpr float kViewHalfWidth = 11.25f;
// The tolerance is per channel: values of 100 and 106 count as the same, 100 and 107 do not.
constexpr int kSameColour = 6;
constexpr Vec2 kView{540.0f, 960.0f};

bool Same(Pixel a, Pixel b) {
    return std::abs(a.r - b.r) <= kSameColour && std::abs(a.g - b.g) <= kSameColour &&
           std::abs(a.b - b.b) <= kSameColour;
}
} // namespace

LevelPicture::LevelPicture(int level, int width, int height) : m_width(width), m_height(height) {
    std::string pattern = (fs::temp_directory_path() / "giftpin-picture-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_dir = pattern;
    m_assets = std::make_unique<GameAssets>(GIFTPIN_CONTENT_DIR, true);
    m_prefs = std::make_unique<Prefs>(m_dir);
    m_engine = std::make_unique<Engine>(1);
    m_assets->Attach(*m_engine, *m_prefs);
    m_ads = m_assets->LoadAds(*m_engine);
    // The level must be stored before the scene loads, since the scene picks its level from this
    // value.
    m_prefs->SetInt("LastLevel", level);
    m_engine->LoadSceneNow("GamePlay");
    m_engine->RunFrames(kShotFrames);
    std::string error;
    m_picture = Renderer::CreateOffscreen(width, height, error);
    if (!m_picture)
        throw std::runtime_error(error);
    m_picture->Draw(*m_engine);
}

LevelPicture::~LevelPicture() {
    m_ads.reset();
    // Detaching needs the engine still alive, and the assets outlast both the engine and the
    // preferences they were attached to.
    m_assets->Detach(*m_engine);
    m_engine.reset();
    m_prefs.reset();
    m_assets.reset();
    std::error_code ignored;
    // The error code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_dir, ignored);
}

GroundCells LevelPicture::Ground() const {
    // The map is looked up by this same name whichever level was loaded.
    const SceneObject* map = m_engine->Find("Level1");
    const TilemapRenderer* tiles = map ? map->GetComponent<TilemapRenderer>() : nullptr;
    if (!tiles)
        throw std::runtime_error("no \"Level1\" with a TilemapRenderer");
    GroundCells ground;
    ground.origin = map->LocalToWorld(tiles->origin);
    const size_t rows = static_cast<size_t>(std::ceil(ground.origin.y - kViewBottom));
    // This is 22.5 + 1 rounded up to 24, the most cells a width of 22.5 can touch when it starts
    // part way through one.
    const size_t columns = static_cast<size_t>(std::ceil(2.0f * kViewHalfWidth + 1.0f));
    ground.tiled.assign(rows, std::vector<bool>(columns, false));
    ground.solid = ground.tiled;
    ground.sprite.assign(rows, std::vector<std::string>(columns));
    std::vector<const BoxCollider2D*> boxes;
    for (const SceneObject* terrain : m_engine->FindAllWithTag("Terrain"))
        if (const auto* box = terrain->GetComponent<BoxCollider2D>();
            box && !terrain->GetComponent<SpriteRenderer>())
            boxes.push_back(box);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c) {
            // A box counts for a cell only if it covers the cell's centre, so a thin overlap at
            // the edge does not make it solid.
            const Vec2 centre = ground.Centre(r, c);
            const std::string* tile = tiles->TileAt(r, c);
            ground.tiled[r][c] = tile != nullptr;
            ground.sprite[r][c] = tile ? *tile : "";
            ground.solid[r][c] =
                ground.tiled[r][c] ||
                std::any_of(boxes.begin(), boxes.end(),
                            [&](const BoxCollider2D* box) { return box->OverlapPoint(centre); });
        }
    // The ground's top in each column (rows counted down), then the lower of its rims.
    std::vector<size_t> top(columns, rows), left(columns), right(columns);
    // Climbs from the bottom row while the cell above is solid, so ledges floating over a gap are
    // ignored. With 25 rows and rows 20 to 24 solid the top is 20; a column with an empty bottom
    // cell keeps 25.
    for (size_t c = 0; c < columns; ++c)
        while (top[c] > 0 && ground.solid[top[c] - 1][c])
            --top[c];
    // Smaller rows are higher, so each minimum is the highest ground from that side up to and
    // including this column.
    for (size_t c = 0; c < columns; ++c)
        left[c] = std::min(top[c], c ? left[c - 1] : rows);
    for (size_t c = columns; c-- > 0;)
        right[c] = std::min(top[c], c + 1 < columns ? right[c + 1] : rows);
    ground.below.assign(rows, std::vector<bool>(columns, false));
    // The larger row is the lower rim. Tops of 20, 25 and 22 give the middle column left 20 and
    // right 22, so its cells count as below ground from row 22 down.
    for (size_t c = 0; c < columns; ++c)
        for (size_t r = std::max(left[c], right[c]); r < rows; ++r)
            ground.below[r][c] = true;
    return ground;
}

float LevelPicture::PixelsPerUnit() const {
    const SDL_Rect view = Letterbox(m_width, m_height, kView);
    // orthographicSize is half the visible height: a view 960 pixels high with a size of 20 gives
    // 24 pixels per unit.
    return static_cast<float>(view.h) / (2.0f * Camera::Main(*m_engine)->orthographicSize);
}

Pixel LevelPicture::At(Renderer& renderer, Vec2 world) const {
    const SDL_Rect view = Letterbox(m_width, m_height, kView);
    // Screen points are in the 540 by 960 view, so a letterboxed area 1920 pixels high doubles
    // them before its offset is added. Points outside the picture read its nearest edge pixel.
    const float scale = static_cast<float>(view.h) / kView.y;
    const Vec2 screen = Camera::Main(*m_engine)->WorldToScreenPoint(world);
    const int x = std::clamp(view.x + static_cast<int>(screen.x * scale), 0, renderer.Width() - 1);
    const int y = std::clamp(view.y + static_cast<int>(screen.y * scale), 0, renderer.Height() - 1);
    return renderer.PixelAt(x, y);
}

bool LevelPicture::ShowsBackground(Vec2 world) {
    // Drawn once and kept for later calls. It has the same size as the first picture and no frame
    // runs in between here, so a world point falls on the same pixel in both.
    if (!m_backdrop) {
        std::string error;
        m_backdrop = Renderer::CreateOffscreen(m_width, m_height, error);
        if (!m_backdrop)
            throw std::runtime_error(error);
        SceneObject* flow = m_engine->Find("LevelManager");
        if (flow && flow->ChildCount() > 0)
            flow->Child(0).SetActive(false);
        if (SceneObject* canvas = m_engine->Find("Canvas"))
            canvas->SetActive(false);
        m_backdrop->Draw(*m_engine);
    }
    // The corner samples lie a third of a unit from the centre, inside the cell's half unit, so
    // neighbours are not read. One matching point out of the five is enough to report background.
    constexpr float kNear = 1.0f / 3.0f;
    for (const Vec2 offset : {Vec2{0, 0}, Vec2{-kNear, -kNear}, Vec2{kNear, -kNear},
                              Vec2{-kNear, kNear}, Vec2{kNear, kNear}}) {
        const Vec2 point = world + offset;
        if (Same(At(*m_picture, point), At(*m_backdrop, point)))
            return true;
    }
    return false;
}

} // namespace gp::test
