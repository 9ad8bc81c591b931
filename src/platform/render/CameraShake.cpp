/*
 * Passes the authored reach and seconds to the main camera's shake when the component is enabled;
 * with no main camera the shake is dropped, not kept for later.
 */
#include "platform/render/CameraShake.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace gp {

void CameraShake::OnEnable() {
    if (Camera* camera = Camera::Main(GetEngine()))
        camera->Shake(reach, seconds);
}

void CameraShake::Describe(TypeBuilder<CameraShake>& type) {
    type.Field("reach", &CameraShake::reach).Field("seconds", &CameraShake::seconds);
}

GIFTPIN_COMPONENT(CameraShake) {
    CameraShake::Describe(type);
}

} // namespace gp
