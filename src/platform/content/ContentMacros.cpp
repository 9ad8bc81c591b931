#include "platform/content/ContentMacros.h"

#include "platform/core/Random.h"

#include <cmath>

namespace gp {

namespace {

constexpr uint64_t kJitterSeed = 0x6a177e5;
// Lets an edge that a whole number of steps reaches exactly stay in despite rounding.
constexpr double kEdgeSlack = 1e-4;

double RowGap(float step) {
    return step * std::sqrt(3.0) / 2.0;
}

// How many points fit along the length, as a double: a slip of a step can ask for more points
// than a size_t holds.
double Steps(double length, double step) {
    return length < 0.0 ? 0.0 : std::floor(length / step + kEdgeSlack) + 1.0;
}

} // namespace

double FillCount(Vec2 from, Vec2 to, float step) {
    const double rows = Steps(to.y - from.y, RowGap(step));
    if (!(rows <= static_cast<double>(kMostMacroCopies)))
        return rows;
    double count = 0.0;
    for (size_t row = 0; static_cast<double>(row) < rows; ++row)
        count += Steps(to.x - from.x - (row % 2 ? step / 2.0 : 0.0), step);
    return count;
}

std::vector<Vec2> FillPoints(Vec2 from, Vec2 to, float step, float jitter) {
    Random random(kJitterSeed);
    std::vector<Vec2> points;
    const auto rows = static_cast<size_t>(Steps(to.y - from.y, RowGap(step)));
    for (size_t row = 0; row < rows; ++row) {
        const double shift = row % 2 ? step / 2.0 : 0.0;
        const double y = from.y + static_cast<double>(row) * RowGap(step);
        const auto columns = static_cast<size_t>(Steps(to.x - from.x - shift, step));
        for (size_t column = 0; column < columns; ++column) {
            const double x = from.x + shift + static_cast<double>(column) * step;
            const float dx = jitter > 0.0f ? random.Range(-jitter, jitter) : 0.0f;
            const float dy = jitter > 0.0f ? random.Range(-jitter, jitter) : 0.0f;
            points.push_back({static_cast<float>(x) + dx, static_cast<float>(y) + dy});
        }
    }
    return points;
}

std::vector<Vec2> RowPoints(Vec2 from, Vec2 to, int count) {
    std::vector<Vec2> points;
    for (int i = 0; i < count; ++i) {
        const float t = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
        points.push_back(from + (to - from) * t);
    }
    return points;
}

} // namespace gp
