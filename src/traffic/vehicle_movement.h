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
// Far from the player (every object tagged "Player" and the main camera beyond FarDistance metres)
// a vehicle is parked out of the simulation and driven on rails, as an open-world town keeps its
// distant traffic: its body and colliders leave the physics world, its wheels (VehicleRoot), its
// FollowAI and its navigation agent rest, so it costs no contact pairs, no wheel or look-ahead
// rays, no crowd slot and no path upkeep (a kinematic body carried along its agent still paid for
// its trigger's contact pairs, its crowd slot and its path corridor, which made a town of far cars
// cost most of a step). Every kRailEvery steps it moves itself along its chain of waypoints
// (straight at NextPoint, turning no faster than its agent would, slowing into sharp turns, on the
// level it stands at), and every kRailLook steps it looks ahead the cheap way: a signal zone that
// is switched on and overlaps its sensor (the trigger collider on it) holds it, and so does another
// traffic vehicle in its lane ahead, to which it keeps its FollowAI's gap. Back within FarDistance
// less kNearMargin it rejoins the world with the speed it had: body, colliders, wheels, agent and
// FollowAI on again (what its sensor overlaps is told again by physics). A vehicle with no
// NextPoint of its own that its FollowAI drives along a chain of drive points (VehicleWaypoint) is
// parked the same way and drives that chain on rails, at the points' speeds; back on its wheels its
// FollowAI makes for the point it had got to. The distances are looked at every kLookEvery steps,
// spread over the cars. FarDistance 0 keeps a vehicle in the simulation wherever it is.
//
// At its start a check runs once a second while the vehicle is held (IsVehicleMoving): held at
// its first three checks (Time counts from 10 to 13), the vehicle is moved 10 m back along the
// world's x and z once, out of the way; free at any check, the check ends for good.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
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
    // On rails: moved every kRailEvery steps, looking ahead every kRailLook steps.
    static constexpr int kRailEvery = 3;
    static constexpr int kRailLook = 6;
    // m/s²: how hard it brakes when held on rails (a car's brakes), and speeds up (a car's pull).
    static constexpr float kRailBrake = 9.0f;
    static constexpr float kRailPull = 2.5f;

    // Closer than this (m) to NextPoint, it is passed.
    static constexpr float kReach = 5.0f;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    Routine IsVehicleMoving();

    // It is parked out of the simulation and driven along its waypoints.
    bool onRails() const { return onRails_; }

  private:
    void Head();
    // Whether every player's object and the main camera are farther than `beyond` metres.
    bool FarFromPlayer(float beyond) const;
    void SetOnRails(bool on);
    // Whether everything that holds it now is a signal zone (those it can see on rails).
    bool HeldBySignalsOnly() const;
    void Drive(float dt, bool look);
    // On rails: the signal zones its sensor overlaps become what holds it, and the speed it may
    // drive at to keep clear of the vehicle ahead is kept in railLimit_.
    void LookAhead();

    bool onRails_ = false;
    bool routeOfDriver_ = false;  // NextPoint was taken from its FollowAI's target when parked
    float railSpeed_ = 0;
    float railLimit_ = 0;
    int untilLook_ = -1;  // steps until the distances are looked at again (-1: not yet spread)
    int railStep_ = 0;
    int railLook_ = 0;
    // What was switched off when it was parked, switched on again when it drives on its wheels.
    std::vector<Ref<Behaviour>> parked_;
    // How it drives on rails (from its agent and FollowAI, taken when it is parked).
    struct Rail {
        float top = 9.0f, turnSpeed = 4.5f, angularSpeed = 120.0f, pull = kRailPull;
        float gap = 2.5f, decel = 4.0f;
    } rail_;
    // Its sensor's box in its own frame (centre, half extents).
    Vector3 sensorCenter_, sensorExtents_;
    // The point it makes for on rails, its speed and whether its chain ends there.
    ObjectRef railPoint_;
    float railPointSpeed_ = 1e9f;
    bool railPointLast_ = false;
};

}  // namespace convoy
