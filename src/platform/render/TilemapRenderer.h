#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/render/SortingLayer.h"
#include "platform/render/WorldRenderer.h"

#include <map>
#include <string>
#include <vector>

namespace gp {

/// Which sprite each character of a tile map's rows stands for: {"#": "tile_ground"}.
struct TileLegend {
    std::map<char, std::string> tiles;
};

template <> struct FieldCodec<TileLegend> {
    static std::string Check(const nlohmann::json& v);
    static void Read(const nlohmann::json& v, TileLegend& out, LoadContext&);
    static nlohmann::json Write(const TileLegend& v);
};

/// A grid of square tiles drawn from sprites. `rows` are read top to bottom, one character a
/// cell; the legend maps characters to sprite names, and a space or "." not in the legend is an
/// empty cell. The top-left corner of the grid sits at `origin` in the object's local space;
/// each cell is `cellSize` world units before the object's scale. The ground is the run of
/// tiles that reaches the bottom row in each column; an empty cell below the lower of the
/// ground's highest points to its left and right (a pit, a trench, a shaft) is drawn with the
/// `backWall` sprite, so no background shows through the ground. Authored fields: cellSize,
/// origin, rows, legend, backWall, color, sortingLayer, sortingOrder.
class TilemapRenderer : public WorldRenderer {
public:
    float cellSize = 1.0f;
    Vec2 origin;
    std::vector<std::string> rows;
    TileLegend legend;
    std::string backWall; ///< sprite behind pits in the ground; empty: the background shows
    Color color;          ///< tint of every tile
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    /// Checks that every character of the rows is in the legend or empty (throws ContentError),
    /// and finds the back wall's cells.
    void OnCreate() override;
    int DrawLayer() const override { return sortingLayer.Index(); }
    int DrawOrder() const override { return sortingOrder; }
    void Draw(const RenderContext& context) const override;
    void Prepare(const RenderContext& context) const override;
    bool DrawsOnlySprites() const override { return true; }
    /// The sprite of the cell at row and column, nullptr for an empty or missing cell.
    const std::string* TileAt(size_t row, size_t column) const;
    /// Whether the cell at row and column is an empty one below the ground's rims.
    bool IsBackWall(size_t row, size_t column) const;

private:
    /// How this frame draws a cell: the map's turn, and a cell's size in output pixels.
    struct Cells {
        float angle = 0.0f;
        float width = 0.0f, height = 0.0f;
    };
    void DrawCell(const RenderContext& context, const Cells& cells, const std::string& sprite,
                  size_t row, size_t column) const;

    std::vector<std::vector<bool>> m_backWall; ///< by row, then column
};

} // namespace gp
