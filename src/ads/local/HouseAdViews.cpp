/*
 * Builds the scene objects of the house ads, both banners and full-screen overlays, entirely in
 * code. Each starts from an inactive root that survives scene loads and carries the canvas and the
 * ad's component; a body below it holds pictures and texts, and its button calls back to the root
 * by name. A banner is returned still inactive, whereas an overlay is activated once fully wired,
 * which starts its countdown.
 */
#include "ads/local/HouseAdViews.h"

#include "ads/local/HouseAdOverlay.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

namespace gp {

namespace {
// Above every canvas of the scenes; the full-screen ads above the banners.
constexpr int kBannerCanvasOrder = 900;
constexpr int kOverlayCanvasOrder = 1000;
constexpr Vec2 kView{540.0f, 960.0f};
constexpr Color kBannerColor{0.96f, 0.97f, 1.0f, 1.0f};
constexpr Color kOverlayColor{0.07f, 0.12f, 0.25f, 1.0f};
constexpr Color kInk{0.12f, 0.16f, 0.3f, 1.0f};
constexpr Color kLight{1.0f, 1.0f, 1.0f, 1.0f};
const char* const kTagline = "Pull the pins and get every gift to the kids!";

// The anchor is a fraction of the parent, with (0, 0) at the top left and (1, 1) at the bottom
// right. The offset leads from that point to the centre of the box, y growing downwards.
SceneObject& Box(Engine& engine, SceneObject& parent, const char* name, Vec2 anchor, Vec2 offset,
                 Vec2 size) {
    SceneObject& object = engine.CreateObject(name, &parent);
    UiRect& rect = object.AddComponent<UiRect>();
    rect.anchor = anchor;
    rect.offset = offset;
    rect.size = size;
    return object;
}

void Picture(SceneObject& object, const char* sprite) {
    object.AddComponent<Image>().sprite = sprite;
}

void Text(SceneObject& object, const std::string& text, float fontSize, Color color,
          TextAlign alignment = TextAlign::Center) {
    TextLabel& label = object.AddComponent<TextLabel>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
}

// The button finds its action by component and method name, so both strings must match what the
// component registers; the compiler does not check them.
void Binds(SceneObject& object, SceneObject& target, const char* component, const char* method) {
    Button& button = object.AddComponent<Button>();
    button.target = &target;
    button.component = component;
    button.method = method;
}

// Made inactive before anything is added, so a component's OnEnable does not run on a half-built
// ad. Whoever finishes the ad has to activate the root.
SceneObject& KeptRoot(Engine& engine, const char* name, int canvasOrder) {
    SceneObject& root = engine.CreateObject(name);
    root.SetActive(false);
    root.KeepAcrossLoads();
    root.AddComponent<Canvas>().sortingOrder = canvasOrder;
    return root;
}

// Everything scales with the height. For a 600 by 100 strip the icon spans x 45 to 125 and the
// text x 140 to 580, so the two stay apart.
void FillStrip(Engine& engine, SceneObject& body, Vec2 size) {
    const float h = size.y;
    Picture(Box(engine, body, "AdIcon", {0.0f, 0.5f}, {h * 0.85f, 0.0f}, {h * 0.8f, h * 0.8f}),
            "gift");
    Text(Box(engine, body, "AdText", {0.5f, 0.5f}, {h * 0.6f, 0.0f}, {size.x - h * 1.6f, h}),
         "GiftPin: pull the pins, deliver the gifts!", h * 0.28f, kInk);
}

// Stacks title, art and text by fractions of the height. At a height of 250 they cover 17.5 to
// 92.5, 95 to 195 and 197.5 to 242.5, so changing one fraction can easily make neighbours overlap.
void FillRectangle(Engine& engine, SceneObject& body, Vec2 size) {
    Picture(Box(engine, body, "AdTitle", {0.5f, 0.22f}, {}, {size.x * 0.8f, size.y * 0.3f}),
            "title");
    Picture(Box(engine, body, "AdArt", {0.5f, 0.58f}, {}, {size.y * 0.4f, size.y * 0.4f}), "santa");
    Text(Box(engine, body, "AdText", {0.5f, 0.88f}, {}, {size.x * 0.9f, size.y * 0.18f}),
         "Play GiftPin free", size.y * 0.09f, kInk);
}
} // namespace

// Shifts the centre inwards by half the size so that the banner's edges touch the chosen screen
// edges. A 100 by 20 pixel banner at TopRight gets anchor (1, 0) and offset (-50, 10). Center
// needs no shift and leaves the switch for the last return.
BannerPlacement PlaceBanner(AdSize adSize, AdPosition position) {
    const Vec2 size{static_cast<float>(adSize.width) * kPixelsPerAdUnit,
                    static_cast<float>(adSize.height) * kPixelsPerAdUnit};
    const float halfW = size.x / 2.0f, halfH = size.y / 2.0f;
    switch (position) {
    case AdPosition::Top:
        return {{0.5f, 0.0f}, {0.0f, halfH}, size};
    case AdPosition::Bottom:
        return {{0.5f, 1.0f}, {0.0f, -halfH}, size};
    case AdPosition::TopLeft:
        return {{0.0f, 0.0f}, {halfW, halfH}, size};
    case AdPosition::TopRight:
        return {{1.0f, 0.0f}, {-halfW, halfH}, size};
    case AdPosition::BottomLeft:
        return {{0.0f, 1.0f}, {halfW, -halfH}, size};
    case AdPosition::BottomRight:
        return {{1.0f, 1.0f}, {-halfW, -halfH}, size};
    case AdPosition::Center:
        break;
    }
    return {{0.5f, 0.5f}, {0.0f, 0.0f}, size};
}

SceneObject& MakeHouseAdBanner(Engine& engine, AdSize size, AdPosition position,
                               std::function<void()> onTap) {
    SceneObject& root = KeptRoot(engine, "HouseAdBanner", kBannerCanvasOrder);
    root.AddComponent<HouseAdBanner>().onTap = std::move(onTap);
    const BannerPlacement place = PlaceBanner(size, position);
    SceneObject& body = Box(engine, root, "AdBody", place.anchor, place.offset, place.size);
    body.AddComponent<Image>().color = kBannerColor;
    Binds(body, root, "HouseAdBanner", "Tap");
    // Only the medium rectangle gets the stacked layout; other sizes use the one-line strip.
    if (size == AdSize::MediumRectangle())
        FillRectangle(engine, body, place.size);
    else
        FillStrip(engine, body, place.size);
    Text(Box(engine, body, "AdBadge", {0.0f, 0.0f}, {14.0f, 9.0f}, {26.0f, 16.0f}), "Ad", 12.0f,
         kInk);
    return root;
}

SceneObject& MakeHouseAdOverlay(Engine& engine, OverlayDesign design) {
    SceneObject& root = KeptRoot(engine, "HouseAdOverlay", kOverlayCanvasOrder);
    HouseAdOverlay& overlay = root.AddComponent<HouseAdOverlay>();
    SceneObject& body = Box(engine, root, "AdBody", {0.5f, 0.5f}, {}, kView);
    Image& backdrop = body.AddComponent<Image>();
    backdrop.color = kOverlayColor;
    backdrop.blocksPointer = true;
    Binds(body, root, "HouseAdOverlay", "Tap");
    Picture(Box(engine, body, "AdTitle", {0.5f, 0.25f}, {}, {440.0f, 180.0f}), "title");
    Picture(Box(engine, body, "AdArt", {0.5f, 0.5f}, {}, {260.0f, 260.0f}), "santa");
    Text(Box(engine, body, "AdTagline", {0.5f, 0.7f}, {}, {460.0f, 110.0f}), kTagline, 30.0f,
         kLight);
    const std::string heading = design.testMode ? design.heading + " (test)" : design.heading;
    // The offset is to the centre: 130 minus half of 220 puts the left edge of the heading 20 from
    // the side.
    Text(Box(engine, body, "AdKind", {0.0f, 0.0f}, {130.0f, 45.0f}, {220.0f, 40.0f}), heading,
         24.0f, kLight, TextAlign::Left);
    // Starts out empty because the overlay's countdown writes the label as soon as the root is
    // activated.
    SceneObject& countdown = Box(engine, body, "AdCountdown", {0.5f, 0.9f}, {}, {320.0f, 50.0f});
    Text(countdown, "", 28.0f, kLight);
    SceneObject& close =
        Box(engine, body, "AdClose", {1.0f, 0.0f}, {-55.0f, 55.0f}, {72.0f, 72.0f});
    Picture(close, "icon_close");
    Binds(close, root, "HouseAdOverlay", "Close");

    overlay.closeAfterSeconds = design.settings.closeAfterSeconds;
    overlay.lengthSeconds = design.settings.lengthSeconds;
    overlay.onClose = std::move(design.onClose);
    overlay.onTap = std::move(design.onTap);
    overlay.countdown = countdown.GetComponent<TextLabel>();
    overlay.closeControl = &close;
    // Must stay last. Activation runs OnEnable, which hides the close control and starts counting;
    // any earlier, the handles would still be empty and the first pass would use the default
    // times.
    root.SetActive(true);
    return root;
}

} // namespace gp
