#pragma once

#include <cstddef>

namespace gp {

// What one content file may hold. Each bound is far above what any authored level, prefab or
// scene needs, and low enough that no file can exhaust the stack or memory or make a frame take
// seconds; docs/authoring-levels.md lists them for authors.

/// The largest content file, in bytes.
inline constexpr size_t kMostContentFileBytes = 1 << 20;
/// How deep JSON arrays and objects may nest in one file.
inline constexpr int kMostJsonDepth = 64;
/// How deep objects may nest in one tree, the objects of its prefabs included.
inline constexpr int kMostObjectDepth = 24;
/// The most objects one file makes, prefabs and macros expanded.
inline constexpr size_t kMostObjects = 2000;
/// The most physics bodies (Rigidbody2D) one file makes: bodies that start inside each other
/// meet at every physics step, and a few hundred such make a frame take seconds.
inline constexpr size_t kMostBodies = 250;
/// The most copies one macro may make; a smaller step is an authoring slip, not a level.
inline constexpr size_t kMostMacroCopies = 250;
/// How far from its file's origin an object may sit, in world units, its parents' positions,
/// turns and scales included. The camera shows 22.5 x 40 units around the origin.
inline constexpr float kWorldReach = 1000.0f;
/// The largest scale an object may have, its parents' scales multiplied in.
inline constexpr float kMostScale = 100.0f;

} // namespace gp
