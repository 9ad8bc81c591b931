#include "platform/render/TilemapRenderer.h"

#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderContext.h"

#include <cmath>

namespace gp {

GIFTPIN_COMPONENT(TilemapRenderer) {
    type.Field("cellSize", &TilemapRenderer::cellSize)
        .Field("origin", &TilemapRenderer::origin)
        .Field("rows", &TilemapRenderer::rows)
        .Field("legend", &TilemapRenderer::legend)
        .Field("color", &TilemapRenderer::color)
        .Field("sortingLayer", &TilemapRenderer::sortingLayer)
        .Field("sortingOrder", &TilemapRenderer::sortingOrder);
}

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
}

const std::string* TilemapRenderer::TileAt(size_t row, size_t column) const {
    if (row >= rows.size() || column >= rows[row].size())
        return nullptr;
    auto found = legend.tiles.find(rows[row][column]);
    return found == legend.tiles.end() ? nullptr : &found->second;
}

void TilemapRenderer::Draw(const RenderContext& context) const {
    const SceneObject& object = Object();
    const float angle = object.Rotation();
    const Vec2 scale = object.LossyScale();
    const float unit = context.PixelsPerUnit();
    const float w = std::abs(cellSize * scale.x) * unit;
    const float h = std::abs(cellSize * scale.y) * unit;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const std::string* tile = TileAt(r, c);
            if (!tile)
                continue;
            const Vec2 local = origin + Vec2{(static_cast<float>(c) + 0.5f) * cellSize,
                                             -(static_cast<float>(r) + 0.5f) * cellSize};
            const SDL_FPoint centre = context.WorldToPixel(object.LocalToWorld(local));
            if (angle == 0.0f) {
                // Whole-pixel edges shared by neighbours, so no seam shows between tiles.
                const float x0 = std::round(centre.x - w / 2.0f),
                            y0 = std::round(centre.y - h / 2.0f);
                const float x1 = std::round(centre.x + w / 2.0f),
                            y1 = std::round(centre.y + h / 2.0f);
                context.DrawSprite(*tile, {x0, y0, x1 - x0, y1 - y0}, 0.0, SDL_FLIP_NONE, color);
            } else {
                context.DrawSprite(*tile, {centre.x - w / 2.0f, centre.y - h / 2.0f, w, h}, -angle,
                                   SDL_FLIP_NONE, color);
            }
        }
}

} // namespace gp
