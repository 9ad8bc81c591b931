#include "play/LiquidDrop.h"

#include "audio/AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LiquidBlob.h"

#include <algorithm>

namespace gp {

namespace {
// A drop that has fallen for a while and this fast (units a second: about a unit's fall)
// splashes when it lands, that is when its downward speed drops below a third of its fastest in
// one frame. A drop shoved down inside a pool, by a rock sinking into it, falls too briefly.
constexpr float kSplashSpeed = 4.0f;
constexpr float kSplashFall = 0.25f; // seconds
constexpr float kLanded = 0.35f;
constexpr float kFalling = 0.5f; // units a second downwards
} // namespace

void LiquidDrop::OnStart() {
    m_body = Object().GetComponent<Rigidbody2D>();
    if (Object().ChildCount() > 0)
        m_look = Object().Child(0).GetComponent<LiquidBlob>();
    m_splash = Object().FindChild("Splash");
}

bool LiquidDrop::Liquid() const {
    const LiquidBlob* look = m_look.Get();
    return look && look->Enabled();
}

void LiquidDrop::OnUpdate() {
    const Rigidbody2D* body = m_body.Get();
    if (!body)
        return;
    const float down = -body->Velocity().y;
    const float fell = m_fallSeconds;
    m_fallSeconds = down > kFalling ? fell + GetEngine().GetTime().deltaTime : 0.0f;
    m_fall = std::max(m_fall, down);
    if (down >= m_fall * kLanded)
        return;
    if (m_fall >= kSplashSpeed && fell >= kSplashFall && Liquid())
        Splash();
    m_fall = std::max(down, 0.0f);
}

void LiquidDrop::Splash() {
    if (SceneObject* splash = m_splash.Get()) {
        splash->SetActive(false);
        splash->SetActive(true);
    }
    AudioManager* audio = AudioManager::instance.Get();
    if (audio && !splashSound.empty())
        StartRoutine(audio->PlayIfQuiet(splashSound));
}

void LiquidDrop::Describe(TypeBuilder<LiquidDrop>& type) {
    type.Field("splashSound", &LiquidDrop::splashSound);
}

GIFTPIN_COMPONENT(LiquidDrop) {
    LiquidDrop::Describe(type);
}

} // namespace gp
