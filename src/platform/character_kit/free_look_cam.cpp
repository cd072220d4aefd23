#include "platform/character_kit/free_look_cam.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace convoy {

CONVOY_COMPONENT(FreeLookCam) {
    t.field("target", &FreeLookCam::target, "the character the rig follows and looks at");
    t.field("moveSpeed", &FreeLookCam::moveSpeed,
            "how quickly the rig catches up with its target (0: at once)");
    t.field("turnSpeed", &FreeLookCam::turnSpeed, "degrees of turn per pixel of mouse movement");
    t.field("stickTurnSpeed", &FreeLookCam::stickTurnSpeed,
            "degrees per second of turn with the right stick fully over");
    t.field("tiltMin", &FreeLookCam::tiltMin, "lowest view angle, degrees (negative: from below)");
    t.field("tiltMax", &FreeLookCam::tiltMax, "highest view angle, degrees (looking down)");
    t.field("distance", &FreeLookCam::distance, "metres from the pivot to the camera");
    t.field("pivotHeight", &FreeLookCam::pivotHeight,
            "height of the point looked at above the target, metres");
    t.field("closestDistance", &FreeLookCam::closestDistance,
            "walls never push the camera closer than this to the pivot, metres");
    t.field("clipMargin", &FreeLookCam::clipMargin,
            "metres kept between the camera and a wall in the way");
    t.field("yaw", &FreeLookCam::yaw, "the view's heading round the target, degrees");
    t.field("tilt", &FreeLookCam::tilt, "the view's angle down onto the target, degrees");
    t.op("SetTarget", &FreeLookCam::SetTarget, "follows and looks at another object from now on");
}

void FreeLookCam::SetTarget(GameObject* object) {
    target = object ? &object->transform() : nullptr;
}

void FreeLookCam::Start() {
    if (Transform* t = target.get()) transform().SetPosition(t->position());
}

void FreeLookCam::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    const float dt = Time::deltaTime();
    // Follow.
    const Vector3 goal = t->position();
    const float k = moveSpeed > 0 ? Mathf::Clamp01(moveSpeed * dt) : 1.0f;
    transform().SetPosition(Vector3::Lerp(transform().position(), goal, k));
    // Turn.
    float dx = Input::GetAxis("Look X") * stickTurnSpeed * dt;
    float dy = Input::GetAxis("Look Y") * stickTurnSpeed * dt;
    if (Input::GetMouseButton(1)) {
        dx += Input::GetAxis("Mouse X") * turnSpeed;
        dy += Input::GetAxis("Mouse Y") * turnSpeed;
    }
    yaw = std::fmod(yaw + dx, 360.0f);
    tilt = Mathf::Clamp(tilt - dy, tiltMin, tiltMax);
    transform().SetRotation(Quaternion::Euler(0, yaw, 0));

    Camera* cam = camera_.get();
    if (!cam) camera_ = cam = GetComponentInChildren<Camera>();
    if (!cam) return;
    const Quaternion view = Quaternion::Euler(tilt, yaw, 0);
    const Vector3 pivot = transform().position() + Vector3::up() * pivotHeight;
    const Vector3 back = view * Vector3::back();
    // Walls between the pivot and the camera pull it in; the target itself does not.
    float want = distance;
    for (const RaycastHit& h : Physics::RaycastAll(pivot, back, distance + clipMargin)) {
        if (h.transform && h.transform->IsChildOf(*t)) continue;
        if (h.rigidbody && h.rigidbody->transform().IsChildOf(*t)) continue;
        want = std::max(closestDistance, h.distance - clipMargin);
        break;
    }
    if (current_ < 0 || want < current_)
        current_ = want;  // in at once: the camera never shows the inside of a wall
    else
        current_ = Mathf::MoveTowards(current_, want, 3.0f * dt);
    cam->transform().SetPositionAndRotation(pivot + back * current_, view);
}

}  // namespace convoy
