#pragma once

namespace gp {

struct RenderContext;

/// Draws the canvases that show, back to front, over the world: each object's Image, then its
/// TextLabel or InputField text. Called by Renderer::Draw; internal to the platform layer.
void DrawCanvases(const RenderContext& context);

/// Readies the sprites of every canvas's images, shown or not (a panel still hidden), at the
/// boxes they have now, so that showing them later costs no rasterisation in that frame.
void PrepareCanvases(const RenderContext& context);

} // namespace gp
