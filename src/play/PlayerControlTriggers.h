#pragma once

#include "platform/core/Component.h"

#include <string>

namespace gp {

struct Vec2;
template <class T> class TypeBuilder;

/// A trigger zone of a level: when Santa or the kid enters it, Santa may walk again, turns
/// towards the kid and is given one more push.
class PlayerControlTriggers : public Component {
public:
    void OnTriggerBegin(Collider2D& other) override;

    /// A velocity as the log shows it: "(1.5, -0.2)".
    static std::string VelocityText(Vec2 velocity);

    /// Registers the type for content.
    static void Describe(TypeBuilder<PlayerControlTriggers>& type);
};

} // namespace gp
