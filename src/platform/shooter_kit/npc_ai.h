#pragma once
// An enemy soldier. It walks on the NavMeshAgent of its object and goes through these states:
//
//   Patrol       walks its `patrolPoints` in turn (a pause at each), or, without points, to
//                random places within `wanderRadius` of where it started.
//   Investigate  walks to where it heard a shot (the player's, within the shot's noise radius
//                and its own `hearingRange`) and looks about; back to patrol if nothing is there.
//   Hunt         runs to where it last saw its target; with `huntPlayer` set it always knows
//                where the target is.
//   Attack       the target is in sight and within `attackRange`: it stops, turns to the
//                target and fires bursts (a shot every `shotInterval`, `burstLength` a burst,
//                `burstPause` between), each shot a ray within `accuracy` degrees of the
//                target's chest (wider when the target moves). The first burst waits
//                `reactionTime` after it first sees the target.
//   Cover        now and then (when hit, or between bursts, with `coverChance`) it runs to a
//                nearby place the target cannot see, crouches there for `coverTime` and comes
//                back to hunt.
//   Dead         at 0 hit points: it stops, its colliders go, its body falls over away from
//                the killing shot; `onDied` runs, the registry's onEnemyKilled runs, its spawner
//                hears of it; the body is removed `bodyLifetime` seconds later.
//
// It sees its target when the target is within `sightRange`, inside the `fieldOfView` cone
// ahead, and a ray from its eyes to the target's reaches it (or, once hunting, whatever way it
// faces). The target is `playerObj` (the on-foot player, set by its spawner or the registry, or
// any object such as a vehicle: ActivateBigRig turns the enemies on the truck); it aims at a
// player's chest, at anything else's middle. Perception runs a few times a second, staggered
// over the enemies, so a crowd costs little.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/shooter_kit/damage.h"

namespace convoy {

class NavMeshAgent;
class NPCSpawner;
class Collider;

enum class NPCState { Patrol, Investigate, Hunt, Attack, Cover, Dead };

class NPCAI : public Behaviour, public Damageable {
  public:
    ObjectRef playerObj;
    float hitPoints = 100.0f;
    float walkSpeed = 1.8f;
    float runSpeed = 4.3f;
    float sightRange = 40.0f;
    float fieldOfView = 140.0f;
    float hearingRange = 45.0f;
    float eyeHeight = 1.6f;
    float attackRange = 28.0f;
    float shotInterval = 0.16f;
    int burstLength = 3;
    float burstPause = 1.3f;
    float shotDamage = 7.0f;
    float accuracy = 3.0f;
    float reactionTime = 0.55f;
    std::vector<ObjectRef> patrolPoints;
    float wanderRadius = 10.0f;
    float patrolPause = 2.0f;
    float coverChance = 0.3f;
    float coverSearchRadius = 8.0f;
    float coverTime = 2.5f;
    bool huntPlayer = false;
    float bodyLifetime = 10.0f;
    ObjectRef dropOnDeath;  // template left where he falls (an ammunition box), or none
    float dropChance = 1.0f;
    int shotLayers = -1;
    std::string shotSound = "Audio/EnemyRifleShot";
    std::string hurtSound = "Audio/EnemyHurt";
    std::string deathSound = "Audio/EnemyDeath";
    ObjectRef muzzle;
    ObjectRef body;
    CallbackList onStartAttack;
    CallbackList onDied;

    // Read-outs.
    NPCState state = NPCState::Patrol;
    bool dead = false;

    // Operations.
    void StartHunting();  // hunts its target from now on, seen or not
    void SetPlayerObject(GameObject* target);
    void Damage(float amount);

    // Damageable.
    void TakeDamage(const DamageInfo& info) override;
    bool IsDead() const override { return dead; }

    // Hears a noise (a shot) at `position` that carries `radius`.
    void HearNoise(const Vector3& position, float radius);
    // Sees its target now (as of the last look).
    bool seesTarget() const { return sees_; }
    // The spawner that made it (it tells the spawner when it dies).
    void SetSpawner(NPCSpawner* spawner);
    NPCSpawner* spawner() const;
    // Where it aims at its target: a player's chest, anything else's middle.
    Vector3 TargetPoint() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Think();
    bool LookForTarget();
    void Enter(NPCState s);
    void Patrol();
    void Attack(float dt);
    bool FindCover();
    void FireShot();
    void Die(const DamageInfo& info);
    void Face(const Vector3& point, float dt);
    void Go(const Vector3& to, float speed);
    Routine Fall(Vector3 direction);
    NavMeshAgent* agent_ = nullptr;
    Ref<NPCSpawner> spawner_;
    Vector3 home_;
    Vector3 lastKnown_;
    Vector3 noiseAt_;
    Vector3 coverAt_;
    bool sees_ = false;
    bool attacked_ = false;
    float nextThink_ = 0;
    float lastSeen_ = -100;
    float spotted_ = -100;
    float stateSince_ = 0;
    float nextShot_ = 0;
    int burstLeft_ = 0;
    int patrolIndex_ = 0;
    float pauseUntil_ = 0;
    float crouch_ = 0;
    Vector3 wanderAt_;
    bool hasWander_ = false;
    float flashUntil_ = -1;
    Vector3 lastGoal_{1e9f, 0, 0};
    float lastGoalAt_ = -100;
};

}  // namespace convoy

CONVOY_ENUM(convoy::NPCState, "Patrol", "Investigate", "Hunt", "Attack", "Cover", "Dead");
