#pragma once
// Extras who walk.
//
// ExtraStudentsWalk — a trigger volume on a walk: every physics step an extra (tag
// "ExtraStudent") stays in it, the extra faces NextWaypoint and its body moves at 1 m/s along the
// world's z axis.
// ExtraStudentsWalking — a walker on a navigation agent that loops through its waypoints
// (trigger volumes tagged "Waypoint"): it heads for waypoints[currentWaypoint] and, entering that
// one, goes on to the next (after the last, the first); other waypoints it passes change nothing.
// While the player is in its trigger its animator's "Walking" is off (it walks on all the same).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class Animator;
class NavMeshAgent;
class Collider;

class ExtraStudentsWalk : public Behaviour {
  public:
    Ref<Transform> NextWaypoint;

    void OnTriggerStay(Collider& other) override;
};

class ExtraStudentsWalking : public Behaviour {
  public:
    std::vector<Ref<Transform>> waypoints;
    int currentWaypoint = 0;
    Ref<Transform> currentTarget;
    Ref<NavMeshAgent> agent;
    Ref<Animator> anim;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    Transform* Waypoint(int i) const;
};

}  // namespace convoy
