#include "platform/core/Random.h"

#include <algorithm>
#include <bit>

namespace gp {

namespace {
// The 24 bits a float's mantissa can hold, over 2^24 - 1 steps so that 1 can come out too.
constexpr int kUnitBits = 24;
constexpr double kUnitSteps = static_cast<double>((uint64_t{1} << kUnitBits) - 1);

uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}
} // namespace

Random::Random(uint64_t seed) {
    Seed(seed);
}

void Random::Seed(uint64_t seed) {
    for (uint64_t& word : m_state)
        word = SplitMix64(seed);
}

uint64_t Random::Next() {
    const uint64_t result = std::rotl(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = std::rotl(m_state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const auto span =
        static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - int64_t{minInclusive});

    // Multiply-and-reject: the high half of a 32 x 32 bit product, redrawn in the rare case
    // that would favour low values, so every value is equally likely.
    uint64_t product = uint64_t{Next32()} * span;
    if (static_cast<uint32_t>(product) < span) {
        const uint32_t threshold = (0u - span) % span;
        while (static_cast<uint32_t>(product) < threshold)
            product = uint64_t{Next32()} * span;
    }
    return static_cast<int>(int64_t{minInclusive} + static_cast<int64_t>(product >> 32));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const double unit = static_cast<double>(Next() >> (64 - kUnitBits)) / kUnitSteps;
    const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * unit;
    // Rounding a range of extreme floats can step just past a bound.
    return std::clamp(static_cast<float>(value), std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

Vec3 Random::InsideUnitSphere() {
    // Points of the cube that fall inside the ball are uniform in the ball; about half land.
    for (;;) {
        const Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f)
            return p;
    }
}

float Scatter(uint32_t key, uint32_t salt) {
    uint32_t h = key * 2654435761u ^ salt * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFu) / 65536.0f;
}

} // namespace gp
