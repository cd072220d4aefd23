#include "platform/character_kit/character_controls.h"

#include "platform/anim/animator.h"
#include "platform/anim/limb_swing.h"
#include "platform/character_kit/third_person_character.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/graphics/camera.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"

namespace convoy {

CONVOY_COMPONENT(ThirdPersonUserControl) {
    t.field("alwaysRun", &ThirdPersonUserControl::alwaysRun,
            "runs without Left Shift held (and walks with it)");
}

CONVOY_COMPONENT(AICharacterControl) {
    t.field("target", &AICharacterControl::target, "where the character walks (it follows it)");
    t.op("SetTarget", &AICharacterControl::SetTargetObject,
         "walks the character to an object from now on");
}

void ThirdPersonUserControl::FixedUpdate() {
    auto* character = GetComponent<ThirdPersonCharacter>();
    if (!character) return;
    const float h = Input::GetAxis("Horizontal"), v = Input::GetAxis("Vertical");
    Vector3 forward = Vector3::forward(), right = Vector3::right();
    if (Camera* cam = Camera::main()) {
        Vector3 f = cam->transform().forward();
        f.y = 0;
        if (f.sqrMagnitude() > 1e-6f) {
            forward = f.normalized();
            right = Vector3::Cross(Vector3::up(), forward);
        }
    }
    const bool shift = Input::GetKey(KeyCode::LeftShift);
    character->Move(forward * v + right * h, alwaysRun != shift);
}

void ThirdPersonUserControl::OnDisable() {
    // Control handed on: the character stops where it is.
    if (auto* character = GetComponent<ThirdPersonCharacter>())
        character->Move(Vector3::zero(), false);
}

void AICharacterControl::SetTargetObject(GameObject* object) {
    target = object ? &object->transform() : nullptr;
}

void AICharacterControl::Update() {
    auto* character = GetComponent<ThirdPersonCharacter>();
    auto* agent = GetComponent<NavMeshAgent>();
    if (!agent || !agent->isActiveAndEnabled()) return;
    Transform* t = target.get();
    if (!t) {
        if (sent_) agent->ResetPath();
        sent_ = false;
        if (character) character->Move(Vector3::zero(), false);
        return;
    }
    const Vector3 at = t->position();
    if (!sent_ || t != sentFor_ || (at - sentTo_).sqrMagnitude() > 0.25f * 0.25f) {
        agent->SetDestination(at);
        sentTo_ = at;
        sentFor_ = t;
        sent_ = true;
    }
    if (!character) return;
    if (agent->remainingDistance > agent->stoppingDistance)
        character->Move(agent->desiredVelocity, false);
    else
        character->Move(Vector3::zero(), false);
}

void AICharacterControl::OnDisable() {
    sent_ = false;
    sentFor_ = nullptr;
}

void SetCharacterAwake(GameObject& go, bool awake, bool quietly) {
    auto set = [&](Behaviour* b) {
        if (!b) return;
        if (quietly)
            b->SetEnabledDetached(awake);
        else
            b->SetEnabled(awake);
    };
    set(go.GetComponent<Animator>());
    set(go.GetComponent<NavMeshAgent>());
    set(go.GetComponent<ThirdPersonCharacter>());
    set(go.GetComponent<AICharacterControl>());
    for (LimbSwing* limb : go.GetComponentsInChildren<LimbSwing>(true)) set(limb);
}

}  // namespace convoy
