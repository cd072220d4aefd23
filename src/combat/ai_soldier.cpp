#include "combat/ai_soldier.h"

#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "transport/advance_way_points.h"
#include "transport/orvo_pick_and_drop.h"

namespace convoy {

void AiSoldier::FixedUpdate() {
    NavMeshAgent* agent = navAgent.get();
    Animator* animator = anim.get();
    AdvanceWayPoints* to = point.get();
    if (StartWalking) {
        if (!playingAnimation) {
            if (animator) animator->SetBool("Walk", true);
            if (agent && to) agent->SetDestination(to->transform().position());
        } else if (animator) {
            animator->SetBool("Walk", false);
        }
    }
    if (!to) return;
    if ((transform().position() - to->transform().position()).magnitude() >= kArrival) return;
    if (AdvanceWayPoints* next = to->nextPoint.get()) {
        point = next;
        if (agent) agent->SetDestination(next->transform().position());
        return;
    }
    if (OrvoPickAndDrop* stop = PickUpPoint.get())
        --stop->Passengers;
    else
        Debug::LogWarning("AiSoldier \"" + gameObject().Path() + "\": no PickUpPoint to count off");
    point.Reset();
    Destroy(&gameObject());
}

CONVOY_COMPONENT(AiSoldier) {
    t.field("navAgent", &AiSoldier::navAgent, "the soldier's navigation agent");
    t.field("anim", &AiSoldier::anim, "the soldier's animator (flag \"Walk\")");
    t.field("StartWalking", &AiSoldier::StartWalking, "he walks the chain of points");
    t.field("playingAnimation", &AiSoldier::playingAnimation,
            "an animation holds him where he stands");
    t.field("point", &AiSoldier::point, "the route point he walks to now");
    t.field("PickUpPoint", &AiSoldier::PickUpPoint,
            "the stop whose Passengers he counts off at the end of the chain");
}

}  // namespace convoy
