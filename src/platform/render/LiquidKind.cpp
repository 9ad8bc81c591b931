/*
 * Holds the fixed table of liquids and searches it by name. The table has static storage, so a
 * pointer to a kind stays valid for the whole run and callers must not free it.
 */
#include "platform/render/LiquidKind.h"

#include <array>

namespace gp {

namespace {
// Lava is opaque and molten, with a warm halo; water is clear blue, a little see-through.
constexpr std::array<LiquidKind, 2> kLiquidKinds = {{
    {"lava",
     {1.00f, 0.40f, 0.06f, 1.0f},
     {0.86f, 0.13f, 0.04f, 1.0f},
     {1.00f, 0.80f, 0.25f, 1.0f},
     {1.00f, 0.93f, 0.55f, 1.0f},
     {1.00f, 0.42f, 0.10f, 0.45f},
     2.6f,
     1.0f,
     0.45f},
    {"water",
     {0.16f, 0.55f, 0.98f, 0.90f},
     {0.08f, 0.38f, 0.90f, 0.90f},
     {0.55f, 0.84f, 1.00f, 0.95f},
     {0.88f, 0.97f, 1.00f, 0.95f},
     {0.0f, 0.0f, 0.0f, 0.0f},
     2.3f,
     0.5f,
     0.0f},
}};
} // namespace

// The match is exact and case-sensitive: "lava" is found, "Lava" gives nullptr.
const LiquidKind* FindLiquidKind(std::string_view name) {
    for (const LiquidKind& kind : kLiquidKinds)
        if (kind.name == name)
            return &kind;
    return nullptr;
}

std::string LiquidKindsExpected() {
    std::string list;
    // The separator goes before each name but the first, so the list has no trailing comma.
    for (const LiquidKind& kind : kLiquidKinds)
        list += (list.empty() ? "\"" : ", \"") + std::string(kind.name) + "\"";
    return "one of " + list;
}

} // namespace gp
