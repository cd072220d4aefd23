#include "transport/stop_zone_marks.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "transport/orvo_pick_and_drop.h"

namespace convoy {

void StopZoneMarks::Start() {
    if (!stop)
        if (Transform* up = transform().parent())
            stop = up->gameObject().GetComponent<OrvoPickAndDrop>();
}

void StopZoneMarks::Update() {
    OrvoPickAndDrop* s = stop.get();
    const bool arrived = s && s->checkedIn;
    for (const ObjectRef& r : hideOnArrival)
        if (GameObject* go = r.get(); go && go->activeSelf() == arrived) go->SetActive(!arrived);
}

CONVOY_COMPONENT(StopZoneMarks) {
    t.field("stop", &StopZoneMarks::stop,
            "the stop these marks belong to; default: the OrvoPickAndDrop on the parent");
    t.field("hideOnArrival", &StopZoneMarks::hideOnArrival,
            "marks hidden from the vehicle's check-in on (the volume, the marker)");
}

}  // namespace convoy
