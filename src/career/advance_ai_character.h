#pragma once
// A person of the career's town, walking on the navigation mesh from route point to route point
// (AdvanceWayPoints chains): a stop's passenger (CharacterType "Passenger") or a pedestrian
// ("Default").
//
// While it may walk and has not reached NextPoint it heads there (animator bool "IsWalk" on,
// "IsIdle" off). Within 1.5 m of the point it takes the point's nextPoint and walks on; at the
// end of its chain a passenger boards: it counts itself off the Passengers of the stop that
// spawned it (AICharacterBusStop) and is removed, while a pedestrian stands idle there ("IsIdle")
// with its agent stopped. A person the player's vehicle runs into dies for good (trigger
// "IsHit", collider off, agent stopped) and the level fails (PlayerStats.Killed). A person
// marked DestroyIfPlayerAway is removed once it leaves the player's presence zone (a trigger
// named "PresenseAlert").
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class Collider;
class Rigidbody;
class NavMeshAgent;
class Animator;
class Camera;

class AdvanceAICharacter : public Behaviour {
  public:
    Ref<Collider> collider;
    Ref<Rigidbody> rigidBody;
    Ref<NavMeshAgent> nma;
    Ref<Animator> controller;
    Ref<Transform> NextPoint;
    Ref<Transform> PreviousPoint;
    bool HasReached = false;
    bool AllowedToWalk = true;
    bool IsDead = false;
    bool KeepLookingAtPoint = true;
    bool DestroyIfPlayerAway = false;
    bool LookForPath = true;
    bool DestroyAfterOnePath = false;
    std::string CharacterType = "Default";
    Ref<Camera> MainCamera;
    ObjectRef PlayerCharacter;
    ObjectRef AICharacterBusStop;

    // Closer than this (m) a route point counts as reached.
    static constexpr float kReach = 1.5f;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerExit(Collider& other) override;

  private:
    void TakeOwnParts();
    void Animate(bool walking);
    void StopAgent();
    bool partsTaken_ = false;
    bool gone_ = false;
};

}  // namespace convoy
