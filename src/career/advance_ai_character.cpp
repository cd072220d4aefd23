#include "career/advance_ai_character.h"

#include "career/advance_pick_and_drop.h"
#include "navigation/player_stats.h"
#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/graphics/camera.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "transport/advance_way_points.h"

namespace convoy {

namespace {
constexpr const char* kPassenger = "Passenger";
constexpr const char* kDefault = "Default";
constexpr const char* kPresenceZone = "PresenseAlert";

bool HasBool(Animator* a, const char* name) {
    return a && a->GetBool(name);
}

// The PlayerStats of the vehicle a collider belongs to: on its object or up its parents.
PlayerStats* StatsAbove(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<PlayerStats>()) return s;
    return nullptr;
}
}  // namespace

void AdvanceAICharacter::TakeOwnParts() {
    if (partsTaken_) return;
    partsTaken_ = true;
    GameObject& self = gameObject();
    if (!collider) collider = self.GetComponent<Collider>();
    if (!rigidBody) rigidBody = self.GetComponent<Rigidbody>();
    if (!nma) nma = self.GetComponent<NavMeshAgent>();
    if (!controller) controller = self.GetComponent<Animator>();
}

void AdvanceAICharacter::Start() {
    TakeOwnParts();
    if (!nma)
        Debug::LogWarning("AdvanceAICharacter: \"" + gameObject().Path() +
                          "\" has no NavMeshAgent; it cannot walk");
}

void AdvanceAICharacter::StopAgent() {
    if (NavMeshAgent* agent = nma.get()) agent->isStopped = true;
}

void AdvanceAICharacter::Animate(bool walking) {
    Animator* a = controller.get();
    if (!a) return;
    if (walking && !HasBool(a, "IsWalk")) {
        if (HasBool(a, "IsIdle")) a->SetBool("IsIdle", false);
        a->SetBool("IsWalk", true);
    } else if (!walking && HasBool(a, "IsWalk")) {
        a->SetBool("IsWalk", false);
        a->SetBool("IsIdle", true);
    }
}

void AdvanceAICharacter::FixedUpdate() {
    if (gone_) return;
    TakeOwnParts();
    if (IsDead) {
        StopAgent();
        return;
    }
    Transform* next = NextPoint.get();
    NavMeshAgent* agent = nma.get();
    if (next && AllowedToWalk && !HasReached) {
        if (agent) {
            agent->isStopped = false;
            agent->SetDestination(next->position());
        }
        Animate(true);
    } else {
        Animate(false);
        if (CharacterType == kDefault) {
            StopAgent();
            return;
        }
    }

    if (!next) return;
    if (Vector3::Distance(transform().position(), next->position()) < kReach)
        HasReached = true;
    else if (!HasReached)
        return;

    auto* point = next->gameObject().GetComponent<AdvanceWayPoints>();
    if (AdvanceWayPoints* after = point ? point->nextPoint.get() : nullptr) {
        PreviousPoint = next;
        NextPoint = &after->transform();
        if (agent) agent->SetDestination(after->transform().position());
        HasReached = false;
        return;
    }
    if (CharacterType != kPassenger) return;
    if (GameObject* stopObj = AICharacterBusStop.get()) {
        if (auto* stop = stopObj->GetComponent<AdvancePickAndDrop>()) {
            stop->Passengers -= 1;
            Debug::Log("AdvanceAICharacter: \"" + gameObject().name + "\" is on board; " +
                       std::to_string(stop->Passengers) + " still to board at \"" +
                       stopObj->Path() + "\"");
        }
    }
    gone_ = true;  // removed at the end of the frame: no second count in a later step
    Destroy(&gameObject());
}

void AdvanceAICharacter::OnCollisionEnter(const Collision& c) {
    if (IsDead || !c.gameObject || c.gameObject->tag != "Player") return;
    TakeOwnParts();
    IsDead = true;
    if (Animator* a = controller.get()) a->SetTrigger("IsHit");
    if (Rigidbody* body = rigidBody.get()) body->isKinematic = true;
    if (Collider* own = collider.get()) own->SetEnabled(false);
    StopAgent();
    Debug::Log("AdvanceAICharacter: \"" + gameObject().Path() + "\" was run over");
    if (PlayerStats* stats = StatsAbove(c.gameObject))
        stats->Killed();
    else
        Debug::LogWarning("AdvanceAICharacter: no PlayerStats on \"" + c.gameObject->Path() + "\"");
}

void AdvanceAICharacter::OnTriggerExit(Collider& other) {
    if (other.gameObject().name == kPresenceZone && DestroyIfPlayerAway) {
        gone_ = true;
        Destroy(&gameObject());
    }
}

CONVOY_COMPONENT(AdvanceAICharacter) {
    t.field("collider", &AdvanceAICharacter::collider, "the person's collider (own, at start)");
    t.field("rigidBody", &AdvanceAICharacter::rigidBody, "the person's rigid body (own, at start)");
    t.field("nma", &AdvanceAICharacter::nma, "the navigation agent that walks it (own, at start)");
    t.field("controller", &AdvanceAICharacter::controller,
            "its animator: bools IsWalk and IsIdle, trigger IsHit (own, at start)");
    t.field("NextPoint", &AdvanceAICharacter::NextPoint,
            "the route point walked to (AdvanceWayPoints links the chain)");
    t.field("PreviousPoint", &AdvanceAICharacter::PreviousPoint, "the route point passed last");
    t.field("HasReached", &AdvanceAICharacter::HasReached, "NextPoint has been reached");
    t.field("AllowedToWalk", &AdvanceAICharacter::AllowedToWalk, "the person may walk");
    t.field("IsDead", &AdvanceAICharacter::IsDead, "run over by the player's vehicle");
    t.field("KeepLookingAtPoint", &AdvanceAICharacter::KeepLookingAtPoint, "not used");
    t.field("DestroyIfPlayerAway", &AdvanceAICharacter::DestroyIfPlayerAway,
            "removed when it leaves the player's presence zone (\"PresenseAlert\")");
    t.field("LookForPath", &AdvanceAICharacter::LookForPath, "not used");
    t.field("DestroyAfterOnePath", &AdvanceAICharacter::DestroyAfterOnePath, "not used");
    t.field("CharacterType", &AdvanceAICharacter::CharacterType,
            "\"Default\" (a pedestrian: idles at the end of its chain) or \"Passenger\" (boards "
            "there)");
    t.field("MainCamera", &AdvanceAICharacter::MainCamera, "not used");
    t.field("PlayerCharacter", &AdvanceAICharacter::PlayerCharacter, "not used");
    t.field("AICharacterBusStop", &AdvanceAICharacter::AICharacterBusStop,
            "the career stop whose Passengers a boarding passenger counts off");
}

}  // namespace convoy
