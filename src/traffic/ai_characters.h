#pragma once
// Walking people and the spawners of people and computer-driven vehicles.
//
// AICharacterPropersties — the walking state of a person (career passengers among them): each
// physics step it walks its agent to NextPoint while AllowedToWalk (animator bool "IsWalk" on,
// HasReached off), stands with no NextPoint (HasReached, "IsWalk" off), and a passenger
// (CharacterType "Passenger") no longer allowed to walk is removed once it has walked its path
// to the end. The player's truck running into it knocks it over for good: trigger "IsHit", its
// body kinematic, its collider off, its agent stopped; IsAlive stands it up again.
//
// AICharacter — at its start, a copy of CharacterToSpawn at every child of SpawnPoints.
// AICharacterManager — at its start, TypeOfCharacters[i] at SpawnPoints[i] for the first
// NumberOfCharacters entries (each logged with its position first).
// AIController — at its start and again 5 s later, a copy of AIType at each of the first
// NumberOFAI SpawnLocation points, driving (its FollowAI) to NearestDrivePoint[i] and facing it,
// its PlayerStats removed so that it is no player's vehicle.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace convoy {

class Animator;
class Collider;
class Rigidbody;
class NavMeshAgent;
struct Collision;

class AICharacterPropersties : public Behaviour {
  public:
    Ref<Animator> controller;
    bool isDead = false;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidBody;
    Ref<NavMeshAgent> nma;
    Ref<Transform> NextPoint;
    bool HasReached = false;
    bool AllowedToWalk = true;
    std::string CharacterType = "Default";

    void IsAlive();

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    void SetWalk(bool on);
};

class AICharacter : public Behaviour {
  public:
    ObjectRef SpawnPoints;
    ObjectRef CharacterToSpawn;
    ObjectRef CharacterContainer;
    ObjectRef character;

    void Start() override;
};

class AICharacterManager : public Behaviour {
  public:
    int NumberOfCharacters = 0;
    std::vector<Ref<Transform>> SpawnPoints;
    std::vector<ObjectRef> TypeOfCharacters;
    ObjectRef character;

    void Start() override;
};

class AIController : public Behaviour {
  public:
    int NumberOFAI = 0;
    std::vector<Ref<Transform>> SpawnLocation;
    std::vector<ObjectRef> NearestDrivePoint;
    ObjectRef AIType;
    std::vector<ObjectRef> AI;

    static constexpr double kSecondWave = 5.0;

    void Start() override;
    void Spawn();
    Routine SpawnAgain();
};

}  // namespace convoy
