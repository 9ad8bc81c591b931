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
/// each cell is `cellSize` world units before the object's scale. Authored fields: cellSize,
/// origin, rows, legend, color, sortingLayer, sortingOrder.
class TilemapRenderer : public WorldRenderer {
public:
    float cellSize = 1.0f;
    Vec2 origin;
    std::vector<std::string> rows;
    TileLegend legend;
    Color color; ///< tint of every tile
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    /// Checks that every character of the rows is in the legend or empty; throws ContentError.
    void OnCreate() override;
    int DrawLayer() const override { return sortingLayer.Index(); }
    int DrawOrder() const override { return sortingOrder; }
    void Draw(const RenderContext& context) const override;
    /// The sprite of the cell at row and column, nullptr for an empty or missing cell.
    const std::string* TileAt(size_t row, size_t column) const;
};

} // namespace gp
