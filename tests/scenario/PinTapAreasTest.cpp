// Every shipped level's pins as the player meets them: the square in which a pin takes a tap is a
// fingertip across, and no two pins' squares overlap, at the start or after any slide, since one
// tap inside two of them moves both pins.

#include "ShippedGame.h"

#include "levels/LevelTemplates.h"
#include "platform/render/Camera.h"
#include "play/keyTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gp {
namespace {

using test::ShippedGame;

// 48 dp on a 1080 x 1920 phone of about 420 dpi, which draws the 960 px high view on 1920 px.
constexpr float kFingerDp = 48.0f;
constexpr float kPhoneDpi = 420.0f;
constexpr float kPhonePixelsPerViewPixel = 1920.0f / 960.0f;
constexpr float kViewHeight = 960.0f;

float FingerUnits(const Camera& camera) {
    const float phonePixels = kFingerDp * kPhoneDpi / 160.0f;
    const float viewPixels = phonePixels / kPhonePixelsPerViewPixel;
    return viewPixels * 2.0f * camera.orthographicSize / kViewHeight;
}

bool Overlap(const Bounds2D& a, const Bounds2D& b) {
    return std::abs(a.centre.x - b.centre.x) < a.extents.x + b.extents.x &&
           std::abs(a.centre.y - b.centre.y) < a.extents.y + b.extents.y;
}

// One pin's tap square where the player may find it: at the start and, for a slide pin, slid out.
struct PinAreas {
    std::string name;
    keyTrigger* key;
    std::vector<std::pair<const char*, Bounds2D>> places;
};

bool Slides(const keyTrigger& key) {
    return key._isSlideKey || key._isSlideActionKey;
}

class PinTapAreas : public testing::TestWithParam<int> {};

TEST_P(PinTapAreas, AreAFingertipAcrossAndNeverOverlap) {
    ShippedGame game;
    game.GetPrefs().SetInt("LastLevel", GetParam());
    game.Launch();
    game.Run(0.1);
    const float finger = FingerUnits(*Camera::Main(game.GetEngine()));

    std::vector<PinAreas> pins;
    float longestSlide = 0.0f;
    for (SceneObject* pin : game.GetEngine().FindAllWithTag("Pin")) {
        SceneObject* area = pin->FindChild("TapArea");
        ASSERT_NE(area, nullptr) << pin->Path();
        PinAreas found{pin->Name(), area->GetComponent<keyTrigger>(), {}};
        ASSERT_NE(found.key, nullptr) << pin->Path();
        const Bounds2D start = found.key->TapSquare().Bounds();
        EXPECT_GE(start.extents.x * 2.0f, finger) << found.name;
        EXPECT_GE(start.extents.y * 2.0f, finger) << found.name;
        found.places.emplace_back("at the start", start);
        if (Slides(*found.key))
            longestSlide = std::max(longestSlide, found.key->lerpDuration);
        pins.push_back(found);
    }
    // Every slide pin slides out at once: each moves only itself, so one run shows them all out.
    for (PinAreas& pin : pins)
        if (Slides(*pin.key))
            pin.key->StartRoutine(pin.key->MovePin());
    game.Run(longestSlide + 0.2);
    for (PinAreas& pin : pins)
        if (Slides(*pin.key))
            pin.places.emplace_back("slid out", pin.key->TapSquare().Bounds());

    for (size_t i = 0; i < pins.size(); ++i)
        for (size_t j = i + 1; j < pins.size(); ++j)
            for (const auto& [whereA, a] : pins[i].places)
                for (const auto& [whereB, b] : pins[j].places)
                    EXPECT_FALSE(Overlap(a, b))
                        << "level " << GetParam() << ": " << pins[i].name << " " << whereA
                        << " and " << pins[j].name << " " << whereB << " share a tap square";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PinTapAreas, testing::Range(1, LevelTemplates::kCount + 1),
                         [](const testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

} // namespace
} // namespace gp
