#include "effects/walkers.h"

#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"

namespace convoy {

CONVOY_COMPONENT(ExtraStudentsWalk) {
    t.field("NextWaypoint", &ExtraStudentsWalk::NextWaypoint,
            "the point the extras passing through turn to face");
}

CONVOY_COMPONENT(ExtraStudentsWalking) {
    t.field("waypoints", &ExtraStudentsWalking::waypoints,
            "the walker's loop of waypoints (at least one)");
    t.field("currentWaypoint", &ExtraStudentsWalking::currentWaypoint,
            "index of the waypoint it heads for");
    t.field("currentTarget", &ExtraStudentsWalking::currentTarget, "the waypoint it heads for");
    t.field("agent", &ExtraStudentsWalking::agent, "its navigation agent (its own)");
    t.field("anim", &ExtraStudentsWalking::anim, "its animator (its own)");
}

void ExtraStudentsWalk::OnTriggerStay(Collider& other) {
    GameObject& extra = other.gameObject();
    if (!extra.CompareTag("ExtraStudent")) return;
    if (Transform* next = NextWaypoint.get()) extra.transform().LookAt(*next);
    Rigidbody* rb = other.attachedRigidbody();
    if (rb) rb->velocity = Vector3::forward();
}

Transform* ExtraStudentsWalking::Waypoint(int i) const {
    if (i < 0 || size_t(i) >= waypoints.size()) return nullptr;
    return waypoints[size_t(i)].get();
}

void ExtraStudentsWalking::Start() {
    agent = GetComponent<NavMeshAgent>();
    anim = GetComponent<Animator>();
    if (waypoints.empty())
        Debug::Log("ExtraStudentsWalking on " + gameObject().Path() + ": no waypoints");
    currentTarget = Waypoint(currentWaypoint);
}

void ExtraStudentsWalking::Update() {
    Transform* t = currentTarget.get();
    if (NavMeshAgent* a = agent.get(); a && t) a->SetDestination(t->position());
}

void ExtraStudentsWalking::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.CompareTag("Player")) {
        if (Animator* a = anim.get()) a->SetBool("Walking", false);
    } else if (go.CompareTag("Waypoint")) {
        if (&go.transform() == Waypoint(currentWaypoint) && !waypoints.empty())
            currentWaypoint = (currentWaypoint + 1) % int(waypoints.size());
        currentTarget = Waypoint(currentWaypoint);
    }
}

void ExtraStudentsWalking::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        if (Animator* a = anim.get()) a->SetBool("Walking", true);
}

}  // namespace convoy
