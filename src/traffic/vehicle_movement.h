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
// Far from the player (every object tagged "Player" and the main camera beyond FarDistance
// metres) a vehicle leaves its wheels: its body turns kinematic, its FollowAI rests (no rays,
// no input) and it is carried along its agent's path at the agent's own steering (speed,
// acceleration, holding while the agent is stopped), its height kept. Back within FarDistance
// less kNearMargin it is handed to its wheels again, with the speed it had. This is how a town
// full of traffic costs only near the player: the wheel rays and the look-ahead rays of the
// cars nobody can see are gone, while the cars near the player are pushed, hit and braked by
// physics as before. The distances are looked at every kLookEvery steps, spread over the cars.
// FarDistance 0 keeps a vehicle on its wheels wherever it is.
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
    float FarDistance = 110.0f;

    // Back on its wheels this much (m) closer than FarDistance.
    static constexpr float kNearMargin = 20.0f;
    static constexpr int kLookEvery = 20;
    // m/s²: how hard it brakes when held off its wheels (a car's brakes).
    static constexpr float kRailBrake = 9.0f;

    // Closer than this (m) to NextPoint, it is passed.
    static constexpr float kReach = 5.0f;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    Routine IsVehicleMoving();

    // It is carried along its path, off its wheels.
    bool onRails() const { return onRails_; }

  private:
    void Head();
    // Whether every player's object and the main camera are farther than `beyond` metres.
    bool FarFromPlayer(float beyond) const;
    void SetOnRails(bool on);
    void Carry(float dt);

    bool onRails_ = false;
    float railSpeed_ = 0;
    int untilLook_ = -1;  // steps until the distances are looked at again (-1: not yet spread)
};

}  // namespace convoy
