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
/// The cooling trigger of lava and rock (their child "Sense"): it feels the liquids and rock,
/// nothing else, so Santa, the kid, the hazards and the pins never touch it.
inline constexpr int kLavaSense = 14;
/// Rock: lava moves here when it cools; authored rock starts here.
inline constexpr int kRock = 17;

/// Sets the collision matrix: the sense meets only lava, water and rock; every other pair of
/// layers meets. Safe to call again.
void Apply(PhysicsWorld& world);
} // namespace PhysicsLayers

} // namespace gp
