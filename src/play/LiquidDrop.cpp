#include "play/LiquidDrop.h"

#include "audio/AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LiquidBlob.h"

#include <algorithm>
#include <cmath>

namespace gp {

namespace {
// A drop that has fallen for a while and this fast (units a second: about a unit's fall)
// splashes when it lands, that is when its downward speed drops below a third of its fastest in
// one frame. A drop shoved down inside a pool, by a rock sinking into it, falls too briefly.
constexpr float kSplashSpeed = 4.0f;
constexpr float kSplashFall = 0.25f; // seconds
constexpr float kLanded = 0.35f;
constexpr float kFalling = 0.5f; // units a second downwards
// A drop slower than this for this long is at rest, and is let go when it next falls.
constexpr float kResting = 0.3f;           // units a second
constexpr float kRestBeforeRelease = 0.3f; // seconds
// Of a push aside, the share that goes downwards.
constexpr float kDownShare = 0.5f;
// Starting points are told apart to a 64th of a unit.
constexpr float kKeyGrid = 64.0f;

uint32_t KeyOf(Vec2 start) {
    const auto x = static_cast<uint32_t>(static_cast<int32_t>(std::lround(start.x * kKeyGrid)));
    const auto y = static_cast<uint32_t>(static_cast<int32_t>(std::lround(start.y * kKeyGrid)));
    return x * 73856093u ^ y * 19349663u;
}
} // namespace

void LiquidDrop::OnStart() {
    Rigidbody2D* body = Object().GetComponent<Rigidbody2D>();
    m_body = body;
    if (Object().ChildCount() > 0)
        m_look = Object().Child(0).GetComponent<LiquidBlob>();
    m_splash = Object().FindChild("Splash");
    m_key = KeyOf(Object().Position());
    if (body)
        body->SetLinearDamping(body->LinearDamping() + dragSpread * Share(0));
}

float LiquidDrop::Share(uint32_t salt) const {
    return Scatter(m_key, salt);
}

bool LiquidDrop::Liquid() const {
    const LiquidBlob* look = m_look.Get();
    return look && look->Enabled();
}

void LiquidDrop::OnUpdate() {
    Rigidbody2D* body = m_body.Get();
    if (!body)
        return;
    const Vec2 velocity = body->Velocity();
    const float down = -velocity.y;
    const float seconds = GetEngine().GetTime().deltaTime;
    if (down > kFalling) {
        if (m_restSeconds >= kRestBeforeRelease && Liquid())
            Release(*body);
        m_restSeconds = 0.0f;
    } else if (velocity.Length() < kResting) {
        m_restSeconds += seconds;
    }
    const float fell = m_fallSeconds;
    m_fallSeconds = down > kFalling ? fell + seconds : 0.0f;
    m_fall = std::max(m_fall, down);
    if (down >= m_fall * kLanded)
        return;
    if (m_fall >= kSplashSpeed && fell >= kSplashFall && Liquid())
        Splash();
    m_fall = std::max(down, 0.0f);
}

void LiquidDrop::Release(Rigidbody2D& body) {
    const uint32_t channel = 1 + 2 * m_releases++;
    const float aside = spread * (2.0f * Share(channel) - 1.0f);
    const float downwards = kDownShare * spread * Share(channel + 1);
    body.SetVelocity(body.Velocity() + Vec2{aside, -downwards});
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
    type.Field("splashSound", &LiquidDrop::splashSound)
        .Field("spread", &LiquidDrop::spread)
        .Field("dragSpread", &LiquidDrop::dragSpread);
}

GIFTPIN_COMPONENT(LiquidDrop) {
    LiquidDrop::Describe(type);
}

} // namespace gp
