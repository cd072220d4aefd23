#include "traffic/ai_car_enemy.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "traffic/score_feed.h"

namespace convoy {

CONVOY_COMPONENT(AICarEnemy) {
    t.field("FollowTarget", &AICarEnemy::FollowTarget, "what it chases and faces (the truck)");
    t.field("agent", &AICarEnemy::agent, "its navigation agent (its own when left empty)");
    t.field("hit", &AICarEnemy::hit, "it has just rammed and is in its 1.5 s shock");
    t.op("Shock", &AICarEnemy::Shock, "the 1.5 s after a ram, then it drives on");
}

void AICarEnemy::Start() {
    if (!agent) agent = GetComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent.get(); a && FollowTarget)
        a->SetDestination(FollowTarget->position());
}

void AICarEnemy::FixedUpdate() {
    Transform* t = FollowTarget.get();
    if (!t) return;
    // Faces it on the ground: a car does not pitch up at a taller truck.
    Vector3 at = t->position();
    at.y = transform().position().y;
    if ((at - transform().position()).sqrMagnitude() > 1e-4f) transform().LookAt(at);
}

void AICarEnemy::OnCollisionEnter(const Collision& c) {
    GameObject* truck = BigRigOf(c);
    if (!truck || hit) return;
    NavMeshAgent* a = agent.get();
    const Vector3 v = a ? a->velocity : Vector3::zero();
    const Vector3 r = c.relativeVelocity;
    if (Rigidbody* own = GetComponent<Rigidbody>()) own->AddForce(v - r);
    if (Rigidbody* theirs = truck->GetComponent<Rigidbody>()) theirs->AddForce(r - v);
    if (a) a->velocity = v - r;
    hit = true;
    StartCoroutine("Shock");
}

Routine AICarEnemy::Shock() {
    co_await Wait(kShock);
    hit = false;
    if (NavMeshAgent* a = agent.get()) a->velocity = a->desiredVelocity;
}

}  // namespace convoy
