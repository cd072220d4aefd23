/*
 * Registers the box's fields; gathering the scene's geometry turns each enabled obstacle into a
 * non-walkable box.
 */
#include "platform/nav/nav_mesh_obstacle.h"

#include "platform/core/registry.h"

using convoy::NavMeshObstacle;
CONVOY_COMPONENT(NavMeshObstacle) {
    t.field("center", &NavMeshObstacle::center, "local offset of the box centre");
    t.field("size", &NavMeshObstacle::size, "local size of the box cut out of the mesh");
}
