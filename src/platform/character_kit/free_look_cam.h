#pragma once
// The free-look camera rig of a third-person character: the rig's object follows `target`; the
// player turns the view round it with the mouse (while its right button is held) or the right
// stick ("Look X", "Look Y"); the camera sits `distance` behind a pivot `pivotHeight` above the
// target, looking at it, and comes in closer where a wall or anything solid stands between the
// pivot and where the camera would be (never closer than closestDistance), easing back out
// once the way is clear. The target's own colliders and triggers are not in the way.
//
// The rig is an object with this component; the camera is the first Camera below it (its
// object is placed by the rig each frame). SetTarget points the rig at another character.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class Camera;

class FreeLookCam : public Behaviour {
  public:
    Ref<Transform> target;
    float moveSpeed = 8.0f;
    float turnSpeed = 0.3f;
    float stickTurnSpeed = 140.0f;
    float tiltMin = -40.0f;
    float tiltMax = 70.0f;
    float distance = 4.5f;
    float pivotHeight = 1.6f;
    float closestDistance = 0.6f;
    float clipMargin = 0.25f;
    float yaw = 0;
    float tilt = 15.0f;

    void SetTarget(GameObject* object);
    // How far the camera stands behind the pivot now (after walls pulled it in).
    float cameraDistance() const { return current_; }

    void Start() override;
    void LateUpdate() override;

  private:
    float current_ = -1;
    Ref<Camera> camera_;
};

}  // namespace convoy
