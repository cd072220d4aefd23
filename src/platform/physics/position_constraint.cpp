#include "platform/physics/position_constraint.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(PositionConstraint) {
    t.field("source", &PositionConstraint::source, "the object this one stays with");
    t.field("offset", &PositionConstraint::offset, "where this one is from the source, in metres");
}

void PositionConstraint::Follow() {
    if (Transform* s = source.get()) transform().SetPosition(s->position() + offset);
}

}  // namespace convoy
