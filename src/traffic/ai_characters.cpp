#include "traffic/ai_characters.h"

#include <algorithm>

#include "navigation/player_stats.h"
#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/follow_ai.h"
#include "traffic/score_feed.h"

namespace convoy {

CONVOY_COMPONENT(AICharacterPropersties) {
    t.field("controller", &AICharacterPropersties::controller, "the person's animator");
    t.field("isDead", &AICharacterPropersties::isDead, "knocked over by the truck");
    t.field("collider", &AICharacterPropersties::collider, "its collider, off while it is down");
    t.field("rigidBody", &AICharacterPropersties::rigidBody,
            "its body, kinematic while it is down");
    t.field("nma", &AICharacterPropersties::nma, "its navigation agent (its own, at start)");
    t.field("NextPoint", &AICharacterPropersties::NextPoint, "where to walk (empty: stand)");
    t.field("HasReached", &AICharacterPropersties::HasReached, "it has nowhere to walk");
    t.field("AllowedToWalk", &AICharacterPropersties::AllowedToWalk, "it may walk to NextPoint");
    t.field("CharacterType", &AICharacterPropersties::CharacterType,
            "\"Default\", or \"Passenger\" (removed once it may no longer walk and has arrived)");
    t.op("IsAlive", &AICharacterPropersties::IsAlive, "stands a knocked-over person up again");
}

CONVOY_COMPONENT(AICharacter) {
    t.field("SpawnPoints", &AICharacter::SpawnPoints, "object whose children are the spawn points");
    t.field("CharacterToSpawn", &AICharacter::CharacterToSpawn, "the template copied at each");
    t.field("CharacterContainer", &AICharacter::CharacterContainer, "parent of the copies");
    t.field("character", &AICharacter::character, "the last copy made");
}

CONVOY_COMPONENT(AICharacterManager) {
    t.field("NumberOfCharacters", &AICharacterManager::NumberOfCharacters,
            "how many of the pairs below to place");
    t.field("SpawnPoints", &AICharacterManager::SpawnPoints, "where each character is placed");
    t.field("TypeOfCharacters", &AICharacterManager::TypeOfCharacters,
            "the template placed at the spawn point of the same index");
    t.field("character", &AICharacterManager::character, "the last character made");
}

CONVOY_COMPONENT(AIController) {
    t.field("NumberOFAI", &AIController::NumberOFAI, "vehicles made at each spawning");
    t.field("SpawnLocation", &AIController::SpawnLocation, "where vehicle i is made");
    t.field("NearestDrivePoint", &AIController::NearestDrivePoint,
            "the drive point vehicle i drives to (and faces)");
    t.field("AIType", &AIController::AIType,
            "template of a computer-driven vehicle (with its FollowAI)");
    t.field("AI", &AIController::AI, "the vehicles of the last spawning");
    t.op("Spawn", &AIController::Spawn, "makes the vehicles at their spawn locations");
    t.op("SpawnAgain", &AIController::SpawnAgain, "waits 5 s, then spawns again");
}

// ---- walking state --------------------------------------------------------------------------

void AICharacterPropersties::Start() {
    nma = GetComponent<NavMeshAgent>();
}

void AICharacterPropersties::SetWalk(bool on) {
    Animator* a = controller.get();
    if (a && a->GetBool("IsWalk") != on) a->SetBool("IsWalk", on);
}

void AICharacterPropersties::FixedUpdate() {
    NavMeshAgent* agent = nma.get();
    // Walked its path to the end: not pending, within its stopping distance.
    const bool arrived = agent && !agent->pathPending &&
                         agent->pathStatus == NavMeshPathStatus::PathComplete &&
                         agent->remainingDistance <= agent->stoppingDistance + 0.05f;
    if (CharacterType == "Passenger" && arrived && !AllowedToWalk) {
        Destroy(&gameObject());
        return;
    }
    if (!NextPoint) {
        HasReached = true;
        SetWalk(false);
    } else if (AllowedToWalk) {
        HasReached = false;
        SetWalk(true);
    }
    if (!agent) return;
    if (!isDead && NextPoint && AllowedToWalk) agent->SetDestination(NextPoint->position());
    if (isDead) agent->isStopped = true;
}

void AICharacterPropersties::OnCollisionEnter(const Collision& c) {
    if (isDead || !BigRigOf(c)) return;
    isDead = true;
    if (Animator* a = controller.get()) a->SetTrigger("IsHit");
    if (Rigidbody* rb = rigidBody.get()) rb->isKinematic = true;
    if (Collider* col = collider.get()) col->SetEnabled(false);
}

void AICharacterPropersties::IsAlive() {
    if (Rigidbody* rb = rigidBody.get()) rb->isKinematic = false;
    if (Collider* col = collider.get()) col->SetEnabled(true);
    isDead = false;
    if (NavMeshAgent* agent = nma.get()) agent->isStopped = false;
}

// ---- spawners -------------------------------------------------------------------------------

void AICharacter::Start() {
    GameObject* points = SpawnPoints.get();
    const GameObject* tmpl = CharacterToSpawn.get();
    if (!points || !tmpl) {
        Debug::Log("AICharacter on " + gameObject().Path() +
                   ": SpawnPoints or CharacterToSpawn not set");
        return;
    }
    Transform* parent = CharacterContainer ? &CharacterContainer->transform() : nullptr;
    // The children as they are now: the copies may go under the same object.
    const std::vector<Transform*> spots = points->transform().children();
    for (Transform* spot : spots)
        character = Instantiate(tmpl, spot->position(), Quaternion::identity(), parent);
}

void AICharacterManager::Start() {
    const size_t n = size_t(std::max(0, NumberOfCharacters));
    if (n > SpawnPoints.size() || n > TypeOfCharacters.size())
        Debug::Log("AICharacterManager on " + gameObject().Path() + ": " +
                   std::to_string(NumberOfCharacters) +
                   " characters asked for, but fewer spawn points or types given");
    for (size_t i = 0; i < n && i < SpawnPoints.size() && i < TypeOfCharacters.size(); ++i) {
        const GameObject* tmpl = TypeOfCharacters[i].get();
        Transform* at = SpawnPoints[i].get();
        if (!tmpl || !at) continue;
        const Vector3 p = at->position();
        Debug::Log("AICharacterManager: " + tmpl->name + " at (" + std::to_string(p.x) + ", " +
                   std::to_string(p.y) + ", " + std::to_string(p.z) + ")");
        character = Instantiate(tmpl, p, Quaternion::identity());
    }
}

void AIController::Start() {
    Spawn();
    StartCoroutine("SpawnAgain");
}

Routine AIController::SpawnAgain() {
    co_await Wait(kSecondWave);
    Spawn();
}

void AIController::Spawn() {
    const GameObject* tmpl = AIType.get();
    if (!tmpl) {
        Debug::Log("AIController on " + gameObject().Path() + ": AIType not set");
        return;
    }
    const size_t n = size_t(std::max(0, NumberOFAI));
    if (n > SpawnLocation.size() || n > NearestDrivePoint.size())
        Debug::Log("AIController on " + gameObject().Path() + ": " + std::to_string(NumberOFAI) +
                   " vehicles asked for, but fewer spawn locations or drive points given");
    AI.assign(n, ObjectRef());
    for (size_t i = 0; i < n && i < SpawnLocation.size() && i < NearestDrivePoint.size(); ++i) {
        Transform* at = SpawnLocation[i].get();
        GameObject* point = NearestDrivePoint[i].get();
        if (!at) continue;
        GameObject* car = Instantiate(tmpl, at->position(), Quaternion::identity());
        AI[i] = car;
        if (auto* ai = car->GetComponent<FollowAI>()) ai->target = point;
        if (point) {
            Vector3 look = point->transform().position();
            look.y = car->transform().position().y;
            if ((look - car->transform().position()).sqrMagnitude() > 1e-4f)
                car->transform().LookAt(look);
        }
        if (auto* stats = car->GetComponent<PlayerStats>()) Destroy(stats);
    }
}

}  // namespace convoy
