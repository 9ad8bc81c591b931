/*
 * Lets Santa walk when he or the kid enters the zone: it sets GameManager's walking flag, mirrors
 * Santa by his place relative to the kid, then asks for a push and logs his velocity.
 */
#include "play/PlayerControlTriggers.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "play/GameManager.h"

#include <cstdio>

namespace gp {

void PlayerControlTriggers::OnTriggerBegin(Collider2D& other) {
    const SceneObject& entering = other.Object();
    if (!entering.CompareTag("Player") && !entering.CompareTag("Kid"))
        return;
    GameManager* game = GameManager::Instance.Get();
    if (!game)
        return;
    // Stays set after this contact, so Santa's later landings on terrain push him too.
    game->_ReadyToMove = true;
    Log::Info("INVERTED");
    // Always Santa, whichever of the two came in.
    SceneObject* santa = game->_Player.Get();
    SceneObject* kid = game->_Kid.Get();
    // Santa at x = 3 with the kid at 1 gets x scale -1; equal positions do as well.
    if (santa && kid)
        santa->SetLocalScale(santa->LocalPosition().x >= kid->LocalPosition().x ? Vec2{-1.0f, 1.0f}
                                                                                : Vec2{1.0f, 1.0f});
    game->_Move();
    if (Rigidbody2D* body = game->_PlayerRB2D.Get())
        Log::Info(VelocityText(body->Velocity()));
}

std::string PlayerControlTriggers::VelocityText(Vec2 velocity) {
    char text[64];
    // Output past 63 characters is cut off, not written beyond the buffer.
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(velocity.x),
                  static_cast<double>(velocity.y));
    return text;
}

void PlayerControlTriggers::Describe(TypeBuilder<PlayerControlTriggers>&) {}

GIFTPIN_COMPONENT(PlayerControlTriggers) {
    PlayerControlTriggers::Describe(type);
}

} // namespace gp
