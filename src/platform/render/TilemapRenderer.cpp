/*
 * Draws a character grid as sprites, cell by cell, and reads and writes the legend that gives the
 * characters their meaning. OnCreate checks the grid and works out which empty cells are back
 * wall; Draw then asks TileAt for a cell's sprite and falls back to that result. Since the back
 * wall is stored, a later change to `rows` or `legend` does not reach it until OnCreate runs
 * again.
 */
#include "platform/render/TilemapRenderer.h"

#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace gp {

GIFTPIN_COMPONENT(TilemapRenderer) {
    type.Field("cellSize", &TilemapRenderer::cellSize)
        .Field("origin", &TilemapRenderer::origin)
        .Field("rows", &TilemapRenderer::rows)
        .Field("legend", &TilemapRenderer::legend)
        .Field("backWall", &TilemapRenderer::backWall)
        .Field("color", &TilemapRenderer::color)
        .Field("sortingLayer", &TilemapRenderer::sortingLayer)
        .Field("sortingOrder", &TilemapRenderer::sortingOrder);
}

// An empty result means the value is accepted. A key's size is counted in bytes, so a character
// that takes several bytes in UTF-8 is refused: a cell is a single char.
std::string FieldCodec<TileLegend>::Check(const nlohmann::json& v) {
    static const std::string expected =
        "an object mapping single characters to sprite names, {\"#\": \"tile_ground\"}";
    if (!v.is_object())
        return expected;
    for (auto& [key, value] : v.items())
        if (key.size() != 1 || !value.is_string())
            return expected + " (not \"" + key + "\")";
    return "";
}

// Relies on Check having accepted the value, as it takes just the first byte of a key. Clearing
// first makes a second read replace the legend rather than add to it.
void FieldCodec<TileLegend>::Read(const nlohmann::json& v, TileLegend& out, LoadContext&) {
    out.tiles.clear();
    for (auto& [key, value] : v.items())
        out.tiles[key[0]] = value.get<std::string>();
}

nlohmann::json FieldCodec<TileLegend>::Write(const TileLegend& v) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, sprite] : v.tiles)
        object[std::string(1, key)] = sprite;
    return object;
}

namespace {

/// For each column, the first row of the tiles that run down to the bottom row without a gap;
/// the row count where the bottom cell is empty.
std::vector<size_t> GroundTops(const TilemapRenderer& map, size_t columns) {
    const size_t rowCount = map.rows.size();
    std::vector<size_t> tops(columns, rowCount);
    // Each column climbs from the bottom row until it meets a cell without a tile, so a tile
    // floating above a gap is not ground.
    for (size_t c = 0; c < columns; ++c)
        while (tops[c] > 0 && map.TileAt(tops[c] - 1, c))
            --tops[c];
    return tops;
}

/// Which empty cells lie below both rims of the ground around them: the highest ground to the
/// left and to the right, the lower of the two, as water would fill a pit.
std::vector<std::vector<bool>> BackWallCells(const TilemapRenderer& map) {
    size_t columns = 0;
    for (const std::string& row : map.rows)
        columns = std::max(columns, row.size());
    const std::vector<size_t> tops = GroundTops(map, columns);
    // Row numbers grow downwards, so min picks the higher ground and max, below, the lower rim.
    // With four rows and tops {1, 4, 2}, the rims at column 1 are 1 and 2, which makes its rows 2
    // and 3 back wall.
    std::vector<size_t> leftRim(columns), rightRim(columns);
    for (size_t c = 0; c < columns; ++c)
        leftRim[c] = c == 0 ? tops[c] : std::min(leftRim[c - 1], tops[c]);
    for (size_t c = columns; c-- > 0;)
        rightRim[c] = c + 1 == columns ? tops[c] : std::min(rightRim[c + 1], tops[c]);
    std::vector<std::vector<bool>> cells(map.rows.size(), std::vector<bool>(columns, false));
    // Where one side has no ground, its rim is the row count and the range is empty, so a gap open
    // to the map's edge gets no wall. A tile floating in a pit keeps its own cell.
    for (size_t c = 0; c < columns; ++c)
        for (size_t r = std::max(leftRim[c], rightRim[c]); r < tops[c]; ++r)
            cells[r][c] = !map.TileAt(r, c);
    return cells;
}

} // namespace

void TilemapRenderer::OnCreate() {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char cell = rows[r][c];
            if (cell != ' ' && cell != '.' && !legend.tiles.count(cell))
                throw ContentError("tile map row " + std::to_string(r) + " column " +
                                   std::to_string(c) + " has \"" + std::string(1, cell) +
                                   "\", which the legend does not name (expected a legend "
                                   "character, \" \" or \".\")");
        }
    m_backWall = backWall.empty() ? std::vector<std::vector<bool>>{} : BackWallCells(*this);
}

// Rows may differ in length, so the column is checked against its own row. The pointer leads into
// the legend and lasts no longer than that entry.
const std::string* TilemapRenderer::TileAt(size_t row, size_t column) const {
    if (row >= rows.size() || column >= rows[row].size())
        return nullptr;
    auto found = legend.tiles.find(rows[row][column]);
    return found == legend.tiles.end() ? nullptr : &found->second;
}

bool TilemapRenderer::IsBackWall(size_t row, size_t column) const {
    return row < m_backWall.size() && column < m_backWall[row].size() && m_backWall[row][column];
}

void TilemapRenderer::Draw(const RenderContext& context) const {
    const SceneObject& object = Object();
    const Vec2 scale = object.LossyScale();
    const float unit = context.PixelsPerUnit();
    // The absolute value keeps the cell size positive when a negative scale mirrors the object.
    const Cells cells{object.Rotation(), std::abs(cellSize * scale.x) * unit,
                      std::abs(cellSize * scale.y) * unit};
    for (size_t r = 0; r < rows.size(); ++r) {
        // A pit can lie beyond the end of a short row, so the loop runs to the wider of the row
        // and the back wall grid.
        const size_t columns =
            std::max(rows[r].size(), r < m_backWall.size() ? m_backWall[r].size() : 0);
        for (size_t c = 0; c < columns; ++c) {
            if (const std::string* tile = TileAt(r, c))
                DrawCell(context, cells, *tile, r, c);
            else if (IsBackWall(r, c))
                DrawCell(context, cells, backWall, r, c);
        }
    }
}

void TilemapRenderer::Prepare(const RenderContext& context) const {
    const Vec2 scale = Object().LossyScale();
    const float unit = context.PixelsPerUnit();
    // The size has to be worked out as in Draw, so that sprites are prepared at the size they are
    // drawn.
    const float w = std::abs(cellSize * scale.x) * unit, h = std::abs(cellSize * scale.y) * unit;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (const std::string* tile = TileAt(r, c))
                context.sprites->Prepare(*tile, w, h);
    if (!m_backWall.empty())
        context.sprites->Prepare(backWall, w, h);
}

void TilemapRenderer::DrawCell(const RenderContext& context, const Cells& cells,
                               const std::string& sprite, size_t r, size_t c) const {
    // Half a cell leads to the centre, and rows go down while y goes up: with cellSize 1 and
    // origin (0, 0), row 2, column 3 is centred on (3.5, -2.5).
    const Vec2 local = origin + Vec2{(static_cast<float>(c) + 0.5f) * cellSize,
                                     -(static_cast<float>(r) + 0.5f) * cellSize};
    const SDL_FPoint centre = context.WorldToPixel(Object().LocalToWorld(local));
    const float w = cells.width, h = cells.height;
    if (cells.angle == 0.0f) {
        // Whole-pixel edges shared by neighbours, so no seam shows between tiles.
        const float x0 = std::round(centre.x - w / 2.0f), y0 = std::round(centre.y - h / 2.0f);
        // Both edges are rounded, not the width: with w 10.5 and centres at 5.25 and 15.75, the
        // tiles span 0 to 11 and 11 to 21, so their widths differ by a pixel but they meet.
        const float x1 = std::round(centre.x + w / 2.0f), y1 = std::round(centre.y + h / 2.0f);
        context.DrawSprite(sprite, {x0, y0, x1 - x0, y1 - y0}, 0.0, SDL_FLIP_NONE, color);
    } else {
        context.DrawSprite(sprite, {centre.x - w / 2.0f, centre.y - h / 2.0f, w, h}, -cells.angle,
                           SDL_FLIP_NONE, color);
    }
}

} // namespace gp
