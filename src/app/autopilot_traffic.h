#pragma once
// What the town's traffic asks of the autopilot, apart from its own driving: the room it has
// before it must stand, as a player keeping the road rules would.
//  - A red light: a traffic light (StreetLamps, whose trigger at the stop line scores whoever
//    enters it) whose trigger lies on the vehicle's way ahead (its line, as wide as the vehicle;
//    its own lane's light, or another's that a wide turn crosses) holds it short of the trigger
//    while it shows stop, and while it shows go but will not by the time the vehicle gets there
//    (it reads the light's cycle); unless the vehicle is too close to stop in time when that
//    comes up (it then goes on, as a driver would on amber). Once it stops for a light, it stops.
//  - People: anyone on the "Character" layer in the vehicle's way ahead holds it a few metres
//    short of them.
//  - Traffic: a vehicle ahead in its way (a body with a VehicleRoot) holds it a car's gap behind,
//    for a while; a vehicle that stands longer than that is driven round instead.
// Come to rest for one of these, it logs what it waits for, once ("autopilot: waits at the red
// light \"Traffic/Lights/...\"", "... for the person ...", "... behind the vehicle ...").
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class Rigidbody;
class Collider;
class BoxCollider;
class Transform;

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
    // The way the vehicle will drive from its bumper `front` (the points of its line still
    // ahead), for the next Ahead; without it the way is straight on along `fwd`.
    void SetWay(const Vector3& front, const Vector3& fwd, const Vector3* points, size_t count);
    void Reset();

    float look = 35.0f;         // m ahead it looks
    float hardestBrake = 5.0f;  // m/s²: a light it cannot stop for at this is gone through
    float personGap = 3.0f;     // m kept to people
    float vehicleGap = 4.0f;    // m kept to the vehicle ahead
    float vehicleWait = 8.0f;   // s it waits behind a vehicle that stands

    static constexpr float kShortOfLine = 3.0f;   // m it stands short of a stop line
    static constexpr float kChangeMargin = 0.5f;  // s: arriving this close to a change is late

  private:
    // How far along the way the vehicle (as wide as 2 halfWidth) first touches the box, or -1
    // (not within `look`, or touching it already).
    float Reach(const Transform& t, const BoxCollider& box, float halfWidth) const;
    static constexpr float kReachStep = 0.5f;  // m between the points of the way looked at
    std::vector<Vector3> way_;
    std::vector<Vector3> heading_;  // the straight line along its heading (kept: no allocation)
    float waitedBehind_ = 0;
    ObjectRef heldFor_;    // the light it is stopping for
    ObjectRef waitedFor_;  // what it stands for now (logged once)
};

}  // namespace convoy
