#pragma once
// The third-person character: a person or an animal that walks, runs and turns.
//
// Something steers it with Move (a user control, an AI follow-control, a script): the wanted
// direction on the ground, 0..1 (longer is cut to 1), and whether to run. What moves it:
//  - a NavMeshAgent on its object, when one is enabled: the agent walks it (and turns it); the
//    character leaves the agent's speed alone and only shows the motion;
//  - else its Rigidbody: a dynamic body is given the walking velocity on the ground (gravity
//    keeps the rest), a kinematic one is moved there; without a body, its transform.
// It turns towards where it goes at turnSpeed, and shows its motion on its Animator, where the
// Animator has the parameters: float "Forward" (0 standing, 0.5 walking, 1 running) and float
// "Turn" (-1 .. 1), written when they change by a tenth or more.
//
// A vehicle that runs into it at knockSpeed or more (relative) knocks it over, whether the
// character's collider is solid or a trigger: it falls flat away from the vehicle (trigger
// "KnockedOver"), its agent stops and Move does nothing, until it gets up again after getUpTime
// (0: it stays down until GetUp is called), facing the way it faced, its agent going on.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class Animator;
class NavMeshAgent;
class Rigidbody;
class Collider;
struct Collision;

class ThirdPersonCharacter : public Behaviour {
  public:
    float walkSpeed = 1.4f;
    float runSpeed = 4.0f;
    float turnSpeed = 360.0f;
    float knockSpeed = 2.5f;
    float getUpTime = 4.0f;

    // Steers the character until the next call (see above).
    void Move(const Vector3& direction, bool run);
    // Falls flat, pushed along `push` (on the ground; any length).
    void KnockOver(const Vector3& push);
    // Stands up again where it lies.
    void GetUp();
    bool knockedOver() const { return knockedOver_; }
    // What it shows: 0 standing, 0.5 walking, 1 running; and its turn, -1 .. 1.
    float forwardAmount() const { return forward_; }
    float turnAmount() const { return turn_; }

    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

  private:
    NavMeshAgent* Agent() const;
    void HitBy(Rigidbody* body, const Vector3& relativeVelocity);
    void Show(float forward, float turn);
    Vector3 move_;
    bool run_ = false;
    bool knockedOver_ = false;
    float downFor_ = 0;
    Quaternion standing_;
    Vector3 lastPosition_;
    bool hasLast_ = false;
    float lastYaw_ = 0;
    float forward_ = 0, turn_ = 0;
    float shownForward_ = -1, shownTurn_ = -1;
    bool agentWasStopped_ = false;
    Ref<Animator> animator_;
};

}  // namespace convoy
