#pragma once
// A soldier who walks a chain of route points on the navigation mesh once a scene event sets
// StartWalking, and at the end of the chain counts himself off his pick-up stop's Passengers and
// leaves (his object is destroyed at once, so he counts once). While playingAnimation is set
// (a scene or animation event: he salutes, he talks) he stands.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class AdvanceWayPoints;
class Animator;
class NavMeshAgent;
class OrvoPickAndDrop;

class AiSoldier : public Behaviour {
  public:
    Ref<NavMeshAgent> navAgent;
    Ref<Animator> anim;
    bool StartWalking = false;
    bool playingAnimation = false;
    Ref<AdvanceWayPoints> point;
    Ref<OrvoPickAndDrop> PickUpPoint;

    static constexpr float kArrival = 2;  // metres from a point that count as there

    void FixedUpdate() override;
};

}  // namespace convoy
