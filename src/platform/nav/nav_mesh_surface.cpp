/*
 * Registers the box's fields; gathering the scene's geometry turns each enabled surface into a
 * walkable-topped box.
 */
#include "platform/nav/nav_mesh_surface.h"

#include "platform/core/registry.h"

using convoy::NavMeshSurface;
CONVOY_COMPONENT(NavMeshSurface) {
    t.field("center", &NavMeshSurface::center, "local offset of the box centre");
    t.field("size", &NavMeshSurface::size, "local size of the box; its top is walkable ground");
}
