#pragma once
// NavMeshSurface: a box of static geometry whose top is walkable ground (a field, a road, a
// platform), for scenes whose ground has no collider. The box is centred on the object's
// position plus `center`, turned with the object, and scaled by it.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace convoy {

class NavMeshSurface : public Behaviour {
  public:
    Vector3 center;
    Vector3 size = {10.0f, 0.2f,
                    10.0f};  // local size; the walkable top is at center.y + size.y / 2
};

}  // namespace convoy
