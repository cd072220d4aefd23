#pragma once
// The soldiers on foot in the transport levels. One component, three roles, by its fields:
//  - a passenger (Role "Passenger"), made by a pick-up stop: it stands in the stop's row, walks
//    the boarding route when sent (MoveToSpecialPoint), counts itself off the stop's Passengers
//    at the route's end and removes itself;
//  - a patrolling (Patrol, WayPoints) or firing (IsFiring) soldier placed in the scene;
//  - in every role, a soldier that the player's vehicle runs into faster than 1 m/s fails the
//    level ("You killed a soldier" on FailPanel's child "Objective"; the time scale is left be).
// Soldiers move by setting their own position a small step per physics step (no path finding).
// Their look: the animator bool "Walk", bool "Attacking" and trigger "Death".
//
// testSoldier2 only sends its navigation agent to a point on request.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace convoy {

class Animator;
class NavMeshAgent;

class testSoldier : public Behaviour {
  public:
    Ref<Animator> anim;
    bool Patrol = false;
    ObjectRef FailPanel;
    bool walk = false;
    bool stand = false;
    bool canWalk = false;
    bool MoveToSpecialPoint = false;
    bool Pause = false;
    bool IsFiring = false;
    bool IsPatroling = false;
    std::vector<Ref<Transform>> WayPoints;
    std::string Role;
    Ref<Transform> MoveToPoint;
    Ref<Transform> BusStop;

    // Units a walking soldier covers per physics step.
    static constexpr float kStep = 0.01f;
    // A point counts as reached closer than this.
    static constexpr float kArrive = 1.0f;

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    Routine playAnim(std::string key, bool value);
    Routine PatrolPoints();
    // Moves 0.01 along the world's z axis and faces MoveToPoint.
    void WalkToPoint();

  private:
    void Face(const Vector3& point);
    void StepAlongRoute();
    bool warnedNoRoute_ = false;
};

class testSoldier2 : public Behaviour {
  public:
    Ref<NavMeshAgent> navAgent;
    void Awake() override;
    void OnEnable() override;
    void WalkToPoint(Transform* location);
    void WalkToPointOp(GameObject* location);
};

}  // namespace convoy
