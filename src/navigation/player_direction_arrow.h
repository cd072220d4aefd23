#pragma once
// Direction arrows of the on-foot levels and the HUD.
//
// PlayerDirectionArrow turns its forward axis, every physics step, towards targetsPosition: the
// position its target had when it was given (targetToLookAt when the arrow starts, then each
// LookAtNextTarget). A target that moves later is not followed until it is given again.
//
// HasArrow finds its child "Arrow" when it starts.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class PlayerDirectionArrow : public Behaviour {
  public:
    Ref<Transform> targetToLookAt;
    Vector3 targetsPosition;

    void Start() override;
    void FixedUpdate() override;
    // Aims at where `newTarget` stands now.
    void LookAtNextTarget(Transform* newTarget);
    void LookAtNextTargetOp(GameObject* newTarget);
};

class HasArrow : public Behaviour {
  public:
    ObjectRef arrow;

    void Start() override;
};

}  // namespace convoy
