#include "play/PhysicsLayers.h"

#include "platform/physics/PhysicsWorld.h"

namespace gp {

void PhysicsLayers::Apply(PhysicsWorld& world) {
    // Every element asks on creation: only a change refilters (and wakes) the world's bodies.
    for (int layer = 0; layer < PhysicsWorld::kLayerCount; ++layer) {
        const bool meets = layer == kLava || layer == kWater || layer == kRock;
        if (world.LayersCollide(kLavaSense, layer) != meets)
            world.SetLayerCollision(kLavaSense, layer, meets);
    }
}

} // namespace gp
