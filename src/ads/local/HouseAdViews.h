#pragma once

#include "ads/AdSettings.h"
#include "ads/AdTypes.h"
#include "platform/core/Math.h"

#include <functional>
#include <string>

namespace gp {

class Engine;
class SceneObject;

/// Logical pixels of the 540 x 960 game view per unit of the banner network: the view is a
/// phone 360 units wide.
inline constexpr float kPixelsPerAdUnit = 1.5f;

/// Where a banner sits in the game view, as a UiRect places it.
struct BannerPlacement {
    Vec2 anchor;
    Vec2 offset;
    Vec2 size;
};

/// The placement of a banner of the network's size at one of its positions.
BannerPlacement PlaceBanner(AdSize size, AdPosition position);

/// A house-ad banner, kept across scene loads and drawn over every scene canvas; made
/// inactive. A tap on it runs onTap.
SceneObject& MakeHouseAdBanner(Engine& engine, AdSize size, AdPosition position,
                               std::function<void()> onTap);

/// What a full-screen house ad shows and how it runs.
struct OverlayDesign {
    std::string heading; ///< "Ad", "Video", "Rewarded video"
    bool testMode = false;
    LocalFullScreenSettings settings;
    std::function<void(bool watchedToEnd)> onClose;
    std::function<void()> onTap;
};

/// A full-screen house ad over everything, open at once; its close control is "AdClose".
SceneObject& MakeHouseAdOverlay(Engine& engine, OverlayDesign design);

} // namespace gp
