#pragma once
// Computer-driven vehicles.
//
// VehicleWaypoint — a point of a drive route: the next point of its chain, how close a vehicle
// must come for it to count as passed, and the speed to drive on towards it.
//
// FollowAI drives its vehicle through the vehicle's own MobileInput (never the player's), in one
// of three ways:
//  - with a NavMeshAgent on the vehicle (usually following its object: updatePosition off), it
//    drives along the agent's path, to `target` when one is set, else to whatever destination
//    the agent has been given (a traffic script's): it steers at a point a little way along the
//    path, slows for the turns ahead, and holds while the agent is stopped;
//  - to a VehicleWaypoint `target`: it drives on through the chain, taking each next point once
//    within the point's radius, at the point's speed;
//  - to any other `target`: straight at it, steering round what is in the way.
// In every way it brakes for what stands ahead of its bumper: solid things (other vehicles, the
// player's truck, walls) and people (colliders on the "Character" layer, triggers included),
// keeping `gap` metres; it slows to a stop within stopDistance of a target it drives to (not of
// the points it passes); blocked without anything ahead to wait for, it backs off and tries again.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class VehicleWaypoint : public Behaviour {
  public:
    Ref<VehicleWaypoint> nextWaypoint;
    float radius = 6;
    float speed = 10;
};

class FollowAI : public Behaviour {
  public:
    ObjectRef target;
    float maxSpeed = 12;
    float stopDistance = 6;
    float slowDistance = 25;  // m: from here it slows down towards the target
    float lookAhead = 12;     // m: obstacles closer than this ahead make it steer away
    float gap = 3.0f;         // m: kept to whatever stands ahead when it stops
    float turnSpeed = 5.0f;   // m/s: the most it takes a sharp turn at
    float deceleration = 4.0f;

    // Why it last held back (for tests and the debug view): 0 not at all, 1 something ahead,
    // 2 its agent stopped, 3 at its target.
    int holding() const { return holding_; }

    void Awake() override;
    void FixedUpdate() override;

  private:
    float ClearAhead(const Vector3& from, const Vector3& dir, float length) const;
    // What stands ahead, looked for every kLookEvery steps: how far was clear and how far it
    // looked then, and the steps until it looks again.
    static constexpr int kLookEvery = 3;
    static constexpr float kOneRayAngle = 4.0f;  // degrees
    float lookedClear_ = 0;
    float lookedFar_ = 0;
    int sinceLook_ = 0;
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    int holding_ = 0;
};

}  // namespace convoy
