#pragma once
// Keeps its object at another object's position (plus `offset`), every physics step before the
// world steps and every frame: for a volume that goes along with something without being part
// of its body (a child collider would be one of the body's colliders, and what the volume touches
// would be reported to the body's behaviours as their own touches). With a kinematic body on its
// object, the body follows through the physics. Without a source it stays where it is.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class PositionConstraint : public Behaviour {
  public:
    Ref<Transform> source;
    Vector3 offset;

    void FixedUpdate() override { Follow(); }
    void LateUpdate() override { Follow(); }

  private:
    void Follow();
};

}  // namespace convoy
