#pragma once

#include "platform/core/Math.h"

#include <array>
#include <cstdint>

namespace gp {

/// A seedable random generator (xoshiro256** seeded through splitmix64). Every draw depends
/// only on the seed and the draws before it, so the same seed gives the same run.
class Random {
public:
    explicit Random(uint64_t seed = 1);

    /// Restarts the sequence as a new generator with this seed would.
    void Seed(uint64_t seed);

    /// A uniform whole number from minInclusive up to but not including maxExclusive;
    /// minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);

    /// A uniform real number between the two bounds, both included.
    float Range(float minInclusive, float maxInclusive);

    /// A point drawn uniformly from inside the unit ball (length at most 1).
    Vec3 InsideUnitSphere();

private:
    uint64_t Next();
    uint32_t Next32() { return static_cast<uint32_t>(Next() >> 32); }

    std::array<uint64_t, 4> m_state{};
};

/// A value in [0, 1) fixed by `key` and `salt`: scatter that looks drawn at random but is the
/// same in every run and takes nothing from a generator, so using it moves no other draw.
float Scatter(uint32_t key, uint32_t salt);

} // namespace gp
