/*
 * Checks the compile-time set of engine calls worked out for a component type, using small types
 * that override different callbacks at different depths of inheritance.
 */
#include "platform/core/Component.h"

#include <gtest/gtest.h>

namespace gp {
namespace {

namespace calls = ComponentCalls;

struct Plain : Component {
    int speed = 0;
    void OnStart() override {}
};
struct Updater : Component {
    void OnUpdate() override {}
};
// Overrides nothing itself, so its bit can only come from Updater.
struct UpdaterBelow : Updater {};
struct Gate : Component {
    void OnTriggerBegin(Collider2D&) override {}
};
// Mixes an inherited OnUpdate with four overrides of its own, leaving out OnTriggerBegin, so the
// expected value shows that bits are combined and that a neighbouring callback is not counted by
// mistake.
struct Element : UpdaterBelow {
    void OnContactBegin(const Collision2D&) override {}
    void OnContactPersist(const Collision2D&) override {}
    void OnContactEnd(const Collision2D&) override {}
    void OnTriggerPersist(Collider2D&) override {}
};

TEST(ComponentCallsTest, AreTheCallsTheTypeOrABaseOverrides) {
    EXPECT_EQ(calls::Of<Component>(), 0);
    EXPECT_EQ(calls::Of<Plain>(), 0) << "lifecycle calls are always made";
    EXPECT_EQ(calls::Of<Updater>(), calls::kUpdate);
    EXPECT_EQ(calls::Of<UpdaterBelow>(), calls::kUpdate) << "an override in a base counts";
    EXPECT_EQ(calls::Of<Gate>(), calls::kTriggerBegin);
    EXPECT_EQ(calls::Of<Element>(), calls::kUpdate | calls::kContactBegin | calls::kContactPersist |
                                        calls::kContactEnd | calls::kTriggerPersist);
}

} // namespace
} // namespace gp
