#pragma once
// NavMeshObstacle: a box cut out of the navigation mesh (a building, a wall, a barrier) in
// scenes where it has no collider. Nothing on or in it is walkable. Read when the mesh is
// built (at scene load or NavMesh::Build); moving it later does not change the mesh.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace convoy {

class NavMeshObstacle : public Behaviour {
  public:
    Vector3 center;
    Vector3 size = {1.0f, 1.0f, 1.0f};
};

}  // namespace convoy
