#include "transport/advance_way_points.h"

#include "platform/core/random.h"
#include "platform/core/registry.h"

namespace convoy {

void AdvanceWayPoints::Awake() {
    // The routine is started by name; keep this string the same as the op registered below.
    if (!Directions.empty() && RandomPoints) StartCoroutine("changeCheckPoint");
}

Routine AdvanceWayPoints::changeCheckPoint() {
    // Cleared from outside: the point keeps the successor it holds.
    while (RandomPoints && !Directions.empty()) {
        // The upper bound is exclusive: three directions give 0, 1 or 2. The size is read afresh
        // each round, so the list may change during a wait.
        x = Random::Range(0, int(Directions.size()));
        nextPoint = Directions[size_t(x)];
        // The first pick comes before the first wait, so it replaces a preset nextPoint straight
        // away. Once the loop has ended, setting RandomPoints again does not restart it.
        co_await Wait(double(Time));
    }
}

CONVOY_COMPONENT(AdvanceWayPoints) {
    t.field("Directions", &AdvanceWayPoints::Directions, "possible successors of a junction");
    t.field("radius", &AdvanceWayPoints::radius, "radius of the marker drawn around the point");
    t.field("Time", &AdvanceWayPoints::Time, "seconds between two random picks of a junction");
    t.field("x", &AdvanceWayPoints::x, "index in Directions of the last pick");
    t.field("RandomPoints", &AdvanceWayPoints::RandomPoints,
            "a junction picks its successor at random");
    t.field("nextPoint", &AdvanceWayPoints::nextPoint, "the successor; empty where the route ends");
    t.op("changeCheckPoint", &AdvanceWayPoints::changeCheckPoint,
         "picks a random successor among Directions every Time seconds");
}

}  // namespace convoy
