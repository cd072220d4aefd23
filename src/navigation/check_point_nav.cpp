/*
 * Turns its own object toward CheckPointToTarget on each physics step and logs when that target
 * changes. Other code gets the arrow through Of and writes the target into it.
 */
#include "navigation/check_point_nav.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/transform.h"

namespace convoy {

void CheckPointNav::FixedUpdate() {
    GameObject* target = CheckPointToTarget.get();
    if (!(CheckPointToTarget == shown_)) {
        // Remembering the target limits the log to one line per change instead of one per physics
        // step.
        shown_ = CheckPointToTarget;
        Debug::Log(target ? "CheckPointNav: the arrow points at \"" + target->Path() + "\""
                          : "CheckPointNav: the arrow has no target");
    }
    // Tested after the log, so that a cleared target is reported too.
    if (!target) return;
    Vector3 to = target->transform().position() - transform().position();
    // Sitting exactly on the target gives no direction: keep the last one.
    if (to.sqrMagnitude() < 1e-10f) return;
    transform().SetRotation(Quaternion::LookRotation(to, Vector3::up()));
}

CheckPointNav* CheckPointNav::Of(GameObject* vehicle) {
    return vehicle ? vehicle->GetComponentInChildren<CheckPointNav>(true) : nullptr;
}

CONVOY_COMPONENT(CheckPointNav) {
    t.field("CheckPointToTarget", &CheckPointNav::CheckPointToTarget,
            "the object the arrow points at; written by whoever owns the current objective");
}

}  // namespace convoy
