#pragma once

namespace gp {

struct RenderContext;

/// Draws the canvases that show, back to front, over the world: each object's Image, then its
/// TextLabel or InputField text. Called by Renderer::Draw; internal to the platform layer.
void DrawCanvases(const RenderContext& context);

} // namespace gp
