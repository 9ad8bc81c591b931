/*
 * Draws the UI of the canvases and answers two related questions for the renderer: whether they
 * hide everything behind them, and which sprites to ready ahead of time. The passes share one
 * pattern: ForEachUiObject gives each object's layout box in view units, ToPixels scales it to
 * output pixels, and the object's components are then handled by type. DrawCanvases sends images,
 * labels and input fields to their own helpers, and labels and fields both end up in DrawText.
 */
#include "platform/ui/CanvasPainter.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

namespace gp {

namespace {
constexpr float kPlaceholderAlpha = 0.45f;
constexpr double kCaretBlinkSeconds = 0.5;
constexpr float kLargestText = 1024.0f; // output pixels: a bigger font size is drawn at this
// A fill this opaque lets what lies under it change no pixel by more than one level in 255.
constexpr Uint8 kCoveringAlpha = 254;

// Only scales and adds no offset, so positions count from the corner of the viewport. At scale 2 a
// box at (10, 20) of 100 x 50 becomes (20, 40) of 200 x 100.
SDL_FRect ToPixels(const RenderContext& context, const UiBox& box) {
    return {box.x * context.scale, box.y * context.scale, box.w * context.scale,
            box.h * context.scale};
}

void DrawImage(const RenderContext& context, const Image& image, const SDL_FRect& box) {
    const Button* button = image.Object().GetComponent<Button>();
    // The pressed sprite replaces the image's own only while a button on the same object is held
    // and names one. If the chosen name is empty, the box is filled with the plain colour.
    const std::string& sprite = button && button->IsPressed() && !button->pressedSprite.empty()
                                    ? button->pressedSprite
                                    : image.sprite;
    if (!sprite.empty()) {
        context.DrawSprite(sprite, box, 0.0, SDL_FLIP_NONE, image.color);
        return;
    }
    context.DrawFill(box, image.color);
}

/// Draws text in the box, wrapped at its width or on one line, shrunk to fit the box; returns
/// the right edge of what it drew, for a caret.
float DrawText(const RenderContext& context, const std::string& text, float fontSize, Color color,
               TextAlign align, const UiBox& layout, const SDL_FRect& box, bool wrap) {
    // The clamp comes before rounding, so the size always fits an int. A font size of 32 at layout
    // scale 1 and context scale 2 gives 64 pixels; 600 would give 1200 and is cut to 1024.
    const int pixels = static_cast<int>(
        std::lround(std::clamp(fontSize * layout.scale * context.scale, 0.0f, kLargestText)));
    const auto texture = context.texts->Fitting(text, pixels, static_cast<int>(box.w),
                                                static_cast<int>(box.h), wrap, align);
    // With nothing to draw, the caret still needs a place: the left edge, right edge or middle of
    // the box, by alignment.
    if (!texture.texture || color.a <= 0.0f)
        return align == TextAlign::Left    ? box.x
               : align == TextAlign::Right ? box.x + box.w
                                           : box.x + box.w / 2.0f;
    const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    const float x = align == TextAlign::Left    ? box.x
                    : align == TextAlign::Right ? box.x + box.w - w
                                                : box.x + (box.w - w) / 2.0f;
    // Whole pixels keep the glyphs as sharp as they were rendered.
    const SDL_FRect target{std::round(x), std::round(box.y + (box.h - h) / 2.0f), w, h};
    // Fitting is not given the colour, so it is applied here. The modulation stays on the texture,
    // which is why it is set before each copy.
    SDL_SetTextureColorMod(texture.texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(texture.texture, ToByte(color.a));
    SDL_RenderCopyF(context.sdl, texture.texture, nullptr, &target);
    return target.x + w;
}

void DrawField(const RenderContext& context, const InputField& field, const UiBox& layout,
               const SDL_FRect& box) {
    const bool empty = field.text.empty();
    // A copy, so fading the placeholder leaves the field's own colour alone: alpha 0.8 becomes
    // 0.36 for the hint, while the caret below keeps 0.8.
    Color color = field.color;
    if (empty)
        color.a *= kPlaceholderAlpha;
    const float end = DrawText(context, empty ? field.placeholder : field.text, field.fontSize,
                               color, field.alignment, layout, box, false);
    // The caret is on for the first half of each second: real time 3.3 leaves 0.3 and shows it,
    // 3.7 leaves 0.7 and hides it.
    const bool blinkOn = std::fmod(context.engine->GetTime().realTime, 2.0 * kCaretBlinkSeconds) <
                         kCaretBlinkSeconds;
    if (!field.IsFocused() || !blinkOn)
        return;
    const float height = field.fontSize * layout.scale * context.scale;
    // The placeholder does not push the caret: an empty field has it in the middle of the box, a
    // filled one 2 pixels past the text.
    const float caretX = empty ? box.x + box.w / 2.0f : end + 2.0f;
    const SDL_FRect caret{caretX, box.y + (box.h - height) / 2.0f,
                          std::max(2.0f, context.scale * 2.0f), height};
    SDL_SetRenderDrawColor(context.sdl, ToByte(field.color.r), ToByte(field.color.g),
                           ToByte(field.color.b), ToByte(field.color.a));
    SDL_RenderFillRectF(context.sdl, &caret);
}
} // namespace

// True when a single plain fill spans the whole viewport; two that cover half each do not count.
// Images with a sprite are left out, since a sprite may have transparent pixels.
bool CanvasesCoverView(const RenderContext& context) {
    const auto w = static_cast<float>(context.viewport.w),
               h = static_cast<float>(context.viewport.h);
    bool covered = false;
    for (const Canvas* canvas : context.canvases->InOrder(*context.engine))
        ForEachUiObject(
            *canvas, context.viewSize, [&](const SceneObject& object, const UiBox& layout) {
                const SDL_FRect box = ToPixels(context, layout);
                // Once one image covers the view, the remaining objects are skipped. In a viewport
                // of 540 x 960 a box from (0, 0) of that size passes, and one that starts at x 1
                // does not.
                if (covered || box.x > 0.0f || box.y > 0.0f || box.x + box.w < w ||
                    box.y + box.h < h)
                    return;
                for (const auto& c : object.Components())
                    if (const auto* image = dynamic_cast<const Image*>(c.get()))
                        covered |= image->IsActiveAndEnabled() && image->sprite.empty() &&
                                   ToByte(image->color.a) >= kCoveringAlpha;
            });
    return covered;
}

// Readies sprites at the size of their boxes, so the later draw finds them prepared. Unlike
// DrawCanvases it asks for objects whether shown or not, and does not test if an image is enabled.
void PrepareCanvases(const RenderContext& context) {
    context.engine->ForEachObject([&](SceneObject& object) {
        const Canvas* canvas = object.GetComponent<Canvas>();
        if (!canvas)
            return;
        const auto prepare = [&](const SceneObject& o, const UiBox& layout) {
            const SDL_FRect box = ToPixels(context, layout);
            for (const Image* image : o.GetComponents<Image>())
                if (!image->sprite.empty())
                    context.sprites->Prepare(image->sprite, box.w, box.h);
        };
        ForEachUiObject(*canvas, context.viewSize, prepare, UiObjects::ShownOrNot);
    });
}

// Paints in canvas order, so later canvases land on top of earlier ones.
void DrawCanvases(const RenderContext& context) {
    for (const Canvas* canvas : context.canvases->InOrder(*context.engine))
        ForEachUiObject(
            *canvas, context.viewSize, [&](const SceneObject& object, const UiBox& layout) {
                const SDL_FRect box = ToPixels(context, layout);
                // Components draw in their order on the object, so a label listed after an image
                // appears over it. Labels wrap at the width of the box, while fields stay on one
                // line.
                for (const auto& c : object.Components()) {
                    if (!c->IsActiveAndEnabled())
                        continue;
                    if (const auto* image = dynamic_cast<const Image*>(c.get()))
                        DrawImage(context, *image, box);
                    else if (const auto* label = dynamic_cast<const TextLabel*>(c.get()))
                        DrawText(context, label->text, label->fontSize, label->color,
                                 label->alignment, layout, box, true);
                    else if (const auto* field = dynamic_cast<const InputField*>(c.get()))
                        DrawField(context, *field, layout, box);
                }
            });
}

} // namespace gp
