// Every pin kind and every element reads apart without its colours. A sheet of them is drawn in
// the game scene, held still; each one's cell is seen as a player without colour vision, and as
// one with deuteranopia or protanopia would see it, and every pair of kinds must differ there
// in a clear share of their pixels.

#include "ElementsWorld.h"

#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace gp {
namespace {

constexpr float kPixelsPerUnit = 24.0f; // the 540 x 960 view shows 40 units of height
// Two cells differ where a pixel's colour moves by more than this (a distance in 0..255 RGB),
// in at least this share of the pixels where either shows anything. Pins that differ by their
// tint alone come to 3% at most; the signs on their heads make it 13% or more.
constexpr double kVisible = 64.0;
constexpr double kLeastShare = 0.10;

/// One kind on the sheet: its objects (level JSON) and the box around it that is compared.
struct Kind {
    std::string name;
    std::string objects;
    Vec2 centre;
    Vec2 size;
};

std::string Still(const std::string& prefab, Vec2 at, const std::string& set = "") {
    std::ostringstream json;
    json << R"({"prefab": ")" << prefab << R"(", "position": [)" << at.x << ", " << at.y
         << R"(], "set": {"Rigidbody2D.simulated": false)" << set << "}}";
    return json.str();
}

// A pin standing head up, its head at `head`.
std::string Pin(const std::string& prefab, Vec2 head, const std::string& set = "") {
    const float length = 2.0f;
    std::ostringstream json;
    json << R"({"prefab": ")" << prefab << R"(", "position": [)" << head.x << ", "
         << head.y - length / 2.0f - 0.45f << R"(], "rotation": 180, "set": {"PinShape.length": )"
         << length << set << "}}";
    return json.str();
}

// Six blobs of a liquid, two rows of three.
std::string Pool(const std::string& prefab, Vec2 centre) {
    std::string json;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            json += (json.empty() ? "" : ", ") +
                    Still(prefab, centre + Vec2{0.6f * static_cast<float>(column - 1),
                                                0.5f * static_cast<float>(row) - 0.25f});
    return json;
}

std::vector<Kind> PinKinds() {
    const Vec2 head{1.6f, 1.6f};
    return {
        {"normal", Pin("Pin", {-8, 14}), {-8, 14}, head},
        {"action", Pin("ActionPin", {-4, 14}), {-4, 14}, head},
        {"slide", Pin("SlidePin", {0, 14}), {0, 14}, head},
        {"slide-action", Pin("SlideActionPin", {4, 14}), {4, 14}, head},
        {"dependent",
         Pin("Pin", {8, 14}, R"(, "TapArea/keyTrigger._isDependent": true)"),
         {8, 14},
         head},
    };
}

std::vector<Kind> ElementKinds() {
    const Vec2 cell{2.6f, 2.6f};
    return {
        {"lava", Pool("LavaBlob", {-8, 6}), {-8, 6}, cell},
        {"water", Pool("WaterBlob", {-4, 6}), {-4, 6}, cell},
        {"rock", Still("Rock", {0, 6}), {0, 6}, cell},
        {"bomb", Still("Bomb", {4, 6}), {4, 6}, cell},
        {"germ", Still("Germ", {8, 6}), {8, 6}, cell},
        {"spike", Still("Spike", {-8, 1}), {-8, 1}, cell},
        {"key", Still("UnlockPin", {-4, 1}), {-4, 1}, cell},
        {"padlock", Still("LockedPin", {0, 1}), {0, 1}, cell},
        {"gift", Still("Gift", {4, 1}), {4, 1}, cell},
        {"start zone", R"({"prefab": "ControlTrigger", "position": [8, 1]})", {8, 1}, cell},
        // The fixture level's own Santa and kid, standing on its floor.
        {"Santa", "", {-8, -10.85f}, cell},
        {"kid", "", {8, -11}, cell},
    };
}

using Rgb = std::array<double, 3>;

double ToLinear(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double ToSrgb(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    return 255.0 * (c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055);
}

using Matrix = std::array<Rgb, 3>;

// Colour vision as simulated on linear RGB (Machado, Oliveira and Fernandes 2009, severity 1),
// and the luminance alone.
const Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                            {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};
const Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                          {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
const Matrix kGreyscale{
    {{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}}};

struct Vision {
    const char* name;
    const Matrix* matrix;
};
const Vision kVisions[] = {
    {"greyscale", &kGreyscale}, {"deuteranopia", &kDeuteranopia}, {"protanopia", &kProtanopia}};

Rgb Seen(Pixel p, const Matrix& m) {
    const Rgb linear{ToLinear(p.r), ToLinear(p.g), ToLinear(p.b)};
    Rgb out{};
    for (size_t i = 0; i < 3; ++i)
        out[i] = ToSrgb(m[i][0] * linear[0] + m[i][1] * linear[1] + m[i][2] * linear[2]);
    return out;
}

/// A kind's cell of the drawn sheet, pixel by pixel.
std::vector<Pixel> Cell(Renderer& sheet, const Kind& kind) {
    const int w = static_cast<int>(kind.size.x * kPixelsPerUnit);
    const int h = static_cast<int>(kind.size.y * kPixelsPerUnit);
    const int left = static_cast<int>((kind.centre.x + 11.25f) * kPixelsPerUnit) - w / 2;
    const int top = static_cast<int>((20.0f - kind.centre.y) * kPixelsPerUnit) - h / 2;
    std::vector<Pixel> pixels;
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            pixels.push_back(sheet.PixelAt(x, y));
    return pixels;
}

double Distance(const Rgb& x, const Rgb& y) {
    return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

/// Of the pixels where either of two cells shows something, the share that look clearly
/// different to a vision.
double DifferentShare(const std::vector<Pixel>& a, const std::vector<Pixel>& b, Pixel background,
                      const Matrix& vision) {
    const Rgb plain = Seen(background, vision);
    size_t drawn = 0, different = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const Rgb x = Seen(a[i], vision), y = Seen(b[i], vision);
        if (Distance(x, plain) <= kVisible / 4.0 && Distance(y, plain) <= kVisible / 4.0)
            continue;
        ++drawn;
        different += Distance(x, y) > kVisible ? 1 : 0;
    }
    return drawn ? static_cast<double>(different) / static_cast<double>(drawn) : 0.0;
}

void ExpectEveryPairApart(const std::vector<Kind>& kinds) {
    std::string objects;
    for (const Kind& kind : kinds)
        if (!kind.objects.empty())
            objects += (objects.empty() ? "" : ",\n") + kind.objects;
    test::ElementsWorld world(objects);
    world.Start();
    // On the camera's plain background, so that only the kinds themselves differ.
    world.GetEngine().Find("Backdrop")->SetActive(false);
    std::string error;
    auto sheet = Renderer::CreateOffscreen(540, 960, error);
    ASSERT_TRUE(sheet) << error;
    sheet->Draw(world.GetEngine());
    EXPECT_TRUE(world.World().Logs("error").empty());

    const Pixel background = sheet->PixelAt(1, 480);
    std::vector<std::vector<Pixel>> cells;
    for (const Kind& kind : kinds)
        cells.push_back(Cell(*sheet, kind));
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = i + 1; j < kinds.size(); ++j)
            for (const Vision& vision : kVisions) {
                const double share = DifferentShare(cells[i], cells[j], background, *vision.matrix);
                EXPECT_GE(share, kLeastShare)
                    << kinds[i].name << " and " << kinds[j].name << " look alike in " << vision.name
                    << ": " << share * 100.0 << "% of their pixels differ";
            }
}

TEST(KindsWithoutColour, EveryPinKindHasItsOwnSign) {
    ExpectEveryPairApart(PinKinds());
}

TEST(KindsWithoutColour, EveryElementHasItsOwnLook) {
    ExpectEveryPairApart(ElementKinds());
}

} // namespace
} // namespace gp
