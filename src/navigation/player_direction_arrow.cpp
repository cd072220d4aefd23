#include "navigation/player_direction_arrow.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

void PlayerDirectionArrow::Start() {
    LookAtNextTarget(targetToLookAt.get());
}

void PlayerDirectionArrow::LookAtNextTarget(Transform* newTarget) {
    if (!newTarget) {
        Debug::LogWarning("PlayerDirectionArrow: no target for \"" + gameObject().Path() + "\"");
        return;
    }
    targetsPosition = newTarget->position();
}

void PlayerDirectionArrow::LookAtNextTargetOp(GameObject* newTarget) {
    LookAtNextTarget(newTarget ? &newTarget->transform() : nullptr);
}

void PlayerDirectionArrow::FixedUpdate() {
    // Standing on the point gives no direction: the arrow keeps the one it has.
    if ((targetsPosition - transform().position()).sqrMagnitude() < 1e-10f) return;
    transform().LookAt(targetsPosition);
}

void HasArrow::Start() {
    Transform* child = nullptr;
    for (Transform* c : transform().children())
        if (c->gameObject().name == "Arrow") {
            child = c;
            break;
        }
    if (!child) {
        Debug::Log("Error: Arrow could not be found");
        return;
    }
    arrow = &child->gameObject();
}

CONVOY_COMPONENT(PlayerDirectionArrow) {
    t.field("targetToLookAt", &PlayerDirectionArrow::targetToLookAt,
            "the first target, aimed at when the arrow starts");
    t.field("targetsPosition", &PlayerDirectionArrow::targetsPosition,
            "the world position the arrow points at");
    t.op("LookAtNextTarget", &PlayerDirectionArrow::LookAtNextTargetOp,
         "aims the arrow at where an object stands now");
}

CONVOY_COMPONENT(HasArrow) {
    t.field("arrow", &HasArrow::arrow, "the child named \"Arrow\", found when it starts");
}

}  // namespace convoy
