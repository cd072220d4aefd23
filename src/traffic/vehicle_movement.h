#pragma once
// A traffic vehicle: drives its chain of waypoints (route points with a next point, or the
// vehicle package's own waypoints) on its navigation agent, and waits while a signal zone or the
// player stands in its trigger volume in front of it.
//
// The agent plans the way; the vehicle itself drives on its wheels (the agent follows it and
// the vehicle package's FollowAI steers it along the agent's path, so a held agent holds the
// vehicle). Each physics step: within 5 m of NextPoint it takes the point's successor; a finished
// path is asked for again; the agent is stopped while ObjectIntersecting holds anything.
// Signal zones (tag "StreetSignal") and the player's objects (tag "Player") entering the trigger
// join ObjectIntersecting once; leaving takes them out again.
//
// At its start a check runs once a second while the vehicle is held (IsVehicleMoving): held at
// its first three checks (Time counts from 10 to 13), the vehicle is moved 10 m back along the
// world's x and z once, out of the way; free at any check, the check ends for good.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class NavMeshAgent;
class Collider;

class VehicleMovement : public Behaviour {
  public:
    Ref<NavMeshAgent> nma;
    ObjectRef NextPoint;
    ObjectRef TrafficSignal;
    std::vector<ObjectRef> ObjectIntersecting;
    bool WaitForObject = false;
    bool ReverseCar = true;
    int Time = 10;

    // Closer than this (m) to NextPoint, it is passed.
    static constexpr float kReach = 5.0f;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    Routine IsVehicleMoving();

  private:
    void Head();
};

}  // namespace convoy
