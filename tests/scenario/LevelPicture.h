#pragma once

#include "ads/AdServices.h"
#include "app/GameAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Prefs.h"
#include "platform/render/Renderer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gp::test {

/// A level's ground on its tile map's grid, rows down to the bottom of the view: `tiled` where
/// the map has a tile, `solid` where a tile or an untextured Terrain box is, `below` where the
/// ground is or lies below both its rims (the highest ground to the left and to the right).
struct GroundCells {
    Vec2 origin; ///< the top-left corner of row 0, column 0, in the world
    std::vector<std::vector<bool>> tiled, solid, below;
    std::vector<std::vector<std::string>> sprite; ///< the tile's sprite, "" where none

    /// The world point at the centre of a cell.
    Vec2 Centre(size_t row, size_t column) const {
        return origin + Vec2{static_cast<float>(column) + 0.5f, -(static_cast<float>(row) + 0.5f)};
    }
};

/// A shipped level placed in the real GamePlay scene and drawn as the player first sees it, in
/// an output of `width` x `height` pixels (the 540 x 960 view, letterboxed to fit).
class LevelPicture {
public:
    explicit LevelPicture(int level, int width = 540, int height = 960);
    ~LevelPicture();
    LevelPicture(const LevelPicture&) = delete;
    LevelPicture& operator=(const LevelPicture&) = delete;

    Engine& GetEngine() { return *m_engine; }
    /// The ground from the level's "Level1" tile map and its Terrain boxes.
    GroundCells Ground() const;
    /// Whether the picture shows the bare background (the backdrop with no level or panel over
    /// it) at, or within a third of a unit of, the world point.
    bool ShowsBackground(Vec2 world);
    /// The picture's pixel at a world point.
    Pixel At(Vec2 world) const { return At(*m_picture, world); }
    /// Output pixels per world unit.
    float PixelsPerUnit() const;
    Renderer& Picture() { return *m_picture; }

private:
    Pixel At(Renderer& renderer, Vec2 world) const;

    std::filesystem::path m_dir;
    std::unique_ptr<GameAssets> m_assets;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<AdServices> m_ads;
    int m_width, m_height;
    std::unique_ptr<Renderer> m_picture, m_backdrop;
};

} // namespace gp::test
