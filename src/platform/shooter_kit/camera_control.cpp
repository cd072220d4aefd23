#include "platform/shooter_kit/camera_control.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/shooter_kit/fps_player.h"

namespace convoy {

CONVOY_COMPONENT(CameraControl) {
    t.field("playerObj", &CameraControl::playerObj,
            "the on-foot player (an object with FPSPlayer) whose eyes the camera sits at");
    t.field("fieldOfView", &CameraControl::fieldOfView, "vertical field of view, degrees");
    t.field("bobHeight", &CameraControl::bobHeight, "up and down of the head bob at full run, m");
    t.field("bobSway", &CameraControl::bobSway, "side to side of the head bob at full run, m");
    t.field("zoomSpeed", &CameraControl::zoomSpeed,
            "how fast the field of view follows the zoom (per second)");
}

FPSPlayer* CameraControl::player() const {
    GameObject* go = playerObj.get();
    return go ? go->GetComponent<FPSPlayer>() : nullptr;
}

CameraControl* CameraControl::Main() {
    if (Camera* cam = Camera::main())
        if (auto* c = cam->GetComponent<CameraControl>()) return c;
    return FindObjectOfType<CameraControl>();
}

void CameraControl::Awake() {
    camera_ = GetComponent<Camera>();
    fov_ = fieldOfView;
}

void CameraControl::LateUpdate() {
    FPSPlayer* p = player();
    if (!p || !p->isActiveAndEnabled()) return;
    const float dt = Time::deltaTime();
    Vector3 eye = p->EyePosition();
    Quaternion view = p->ViewRotation();
    if (p->dead) {
        // The fall of a dead player: down to the ground, tipping over.
        deadTime_ = std::min(1.0f, deadTime_ + dt * 1.6f);
        float e = deadTime_ * deadTime_;
        eye = p->SmoothFeet() + Vector3::up() * Mathf::Lerp(p->EyeHeight(), 0.3f, e);
        view = view * Quaternion::Euler(0, 0, 70.0f * e);
    } else {
        deadTime_ = 0;
        // The head bob: a figure of eight with the stride, as strong as the player moves fast.
        float amount = p->MoveAmount();
        float phase = p->stridePhase() * 2.0f * Mathf::PI;
        Vector3 right = view * Vector3::right();
        eye += Vector3::up() * (std::sin(phase * 2.0f) * bobHeight * amount);
        eye += right * (std::sin(phase) * bobSway * amount);
        eye += Vector3::down() * (0.12f * p->landing());
    }
    transform().SetPositionAndRotation(eye, view);
    if (camera_) {
        float want = zoomFov > 0 ? zoomFov : fieldOfView;
        fov_ += (want - fov_) * Mathf::Clamp01(zoomSpeed * Time::unscaledDeltaTime());
        camera_->fieldOfView = fov_;
    }
}

}  // namespace convoy
