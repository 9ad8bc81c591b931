#pragma once

namespace gp {

struct RenderContext;

/// Draws the canvases that show, back to front, over the world: each object's Image, then its
/// TextLabel or InputField text. Called by Renderer::Draw; internal to the platform layer.
void DrawCanvases(const RenderContext& context);

/// Whether a shown canvas image fills the whole view with a colour so nearly opaque (a fade at
/// its darkest) that nothing drawn under the canvases would change a pixel by more than one
/// level in 255.
bool CanvasesCoverView(const RenderContext& context);

/// Readies the sprites of every canvas's images, shown or not (a panel still hidden), at the
/// boxes they have now, so that showing them later costs no rasterisation in that frame.
void PrepareCanvases(const RenderContext& context);

} // namespace gp
