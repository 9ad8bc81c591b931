#pragma once

#include "platform/content/ContentLimits.h"
#include "platform/core/Math.h"

#include <vector>

namespace gp {

/// Points of a "fill" macro over the rectangle from..to, in hex-offset rows: rows are
/// step * sqrt(3) / 2 apart and every odd row is shifted right by step / 2, so round blobs pack
/// like a liquid. Each point moves by up to `jitter` on each axis, drawn from a generator with a
/// fixed seed, so the same macro always gives the same points. Row by row from `from`. Only for
/// a rectangle and step whose FillCount is at most kMostMacroCopies.
std::vector<Vec2> FillPoints(Vec2 from, Vec2 to, float step, float jitter);

/// How many points FillPoints makes, without making them (or a number of rows alone, when that
/// is already too many; NaN for a rectangle that is not finite).
double FillCount(Vec2 from, Vec2 to, float step);

/// Points of a "row" macro: `count` points evenly spaced from `from` to `to`, both ends
/// included (one point sits at `from`).
std::vector<Vec2> RowPoints(Vec2 from, Vec2 to, int count);

} // namespace gp
