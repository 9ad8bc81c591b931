#pragma once

namespace gp {

class PhysicsWorld;

/// The physics layers of the game's objects. Terrain, pins, Santa, the kid, the hazards, gifts
/// and control zones stay on the default layer 0.
namespace PhysicsLayers {
/// Liquid lava blobs.
inline constexpr int kLava = 12;
/// Water blobs.
inline constexpr int kWater = 13;
/// The cooling trigger of a lava blob (its child "Sense"): it feels water and rock, nothing
/// else, so Santa, the kid and the hazards never touch it.
inline constexpr int kLavaSense = 14;
/// Rock: lava moves here when it cools; authored rock starts here.
inline constexpr int kRock = 17;

/// Sets the collision matrix: the lava's sense meets only water and rock; every other pair of
/// layers meets. Safe to call again.
void Apply(PhysicsWorld& world);
} // namespace PhysicsLayers

} // namespace gp
