#pragma once
// A hostile car: drives on its navigation agent to where its target (the player's truck) was when
// it started, turns to face the target every physics step, and rams the truck ("Big Rig"): on a
// collision, with v its agent's velocity and r the collision's relative velocity, it pushes its
// own body by v - r and the truck's by r - v, takes v - r as its agent's velocity and is shocked
// for 1.5 s (further rams do nothing meanwhile), then drives on at its agent's desired velocity.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace convoy {

class NavMeshAgent;
struct Collision;

class AICarEnemy : public Behaviour {
  public:
    Ref<Transform> FollowTarget;
    Ref<NavMeshAgent> agent;
    bool hit = false;

    static constexpr double kShock = 1.5;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    Routine Shock();
};

}  // namespace convoy
