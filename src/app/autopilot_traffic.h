#pragma once
// What the town's traffic asks of the autopilot, apart from its own driving: the room it has
// before it must stand, as a player keeping the road rules would.
//  - A red light: an enabled signal zone (a trigger tagged "StreetSignal", facing the way its
//    traffic goes) across the vehicle's way ahead holds it before the zone's far end, the stop
//    line; unless it is too close to stop in time when the light turns red or comes into view
//    (it then goes on, as a driver would on amber). Once it stops for a light, it stops.
//  - People: anyone on the "Character" layer in the vehicle's way ahead holds it a few metres
//    short of them.
//  - Traffic: a vehicle ahead in its way (a body with a VehicleRoot) holds it a car's gap behind,
//    for a while; a vehicle that stands longer than that is driven round instead.
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class Rigidbody;
class Collider;

struct TrafficRoom {
    float room = 1e9f;     // metres it may still drive
    const char* why = "";  // "red light", "person", "vehicle" or ""
};

class AutopilotTraffic {
  public:
    // The room ahead of a vehicle at `pos` heading `fwd` (flat, unit), `halfLength` and
    // `halfWidth` its size, `speed` its forward speed; `own` its body. `dt` is the step.
    TrafficRoom Ahead(const Vector3& pos, const Vector3& fwd, float halfLength, float halfWidth,
                      float speed, const Rigidbody* own, float dt);
    void Reset();

    float look = 35.0f;         // m ahead it looks
    float hardestBrake = 5.0f;  // m/s²: a light it cannot stop for at this is gone through
    float personGap = 3.0f;     // m kept to people
    float vehicleGap = 4.0f;    // m kept to the vehicle ahead
    float vehicleWait = 8.0f;   // s it waits behind a vehicle that stands

  private:
    float waitedBehind_ = 0;
    Ref<Collider> heldFor_;  // the red light's zone it is stopping for
};

}  // namespace convoy
