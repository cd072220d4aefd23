#include "platform/anim/limb_swing.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace convoy {

CONVOY_COMPONENT(LimbSwing) {
    t.field("parameter", &LimbSwing::parameter, "the Animator's bool that means walking");
    t.field("amplitude", &LimbSwing::amplitude, "degrees of swing each way");
    t.field("frequency", &LimbSwing::frequency, "strides per second");
    t.field("phase", &LimbSwing::phase, "degrees; opposite limbs are 180 apart");
    t.field("axis", &LimbSwing::axis, "local axis the limb swings about");
    t.field("bob", &LimbSwing::bob, "metres up and down per stride (a body, not a limb)");
}

void LimbSwing::Awake() {
    rest_ = transform().localRotation();
    restPos_ = transform().localPosition();
}

bool LimbSwing::Walking() {
    Transform& self = transform();
    Animator* a = animator_.get();
    if (a && !self.IsChildOf(a->transform())) a = nullptr;
    for (Transform* t = self.parent(); t && !a; t = t->parent())
        if ((a = t->gameObject().GetComponent<Animator>())) animator_ = a;
    if (bool walking; a && a->GetBoolIfParameter(parameter, walking)) return walking;
    // No walk flag: walking is moving.
    Vector3 p = self.root().position();
    bool moving = false;
    float dt = Time::deltaTime();
    if (hasLast_ && dt > 0)
        moving = Vector3::ProjectOnPlane(p - lastRoot_, Vector3::up()).magnitude() / dt > 0.2f;
    lastRoot_ = p;
    hasLast_ = true;
    return moving;
}

void LimbSwing::Update() {
    float dt = Time::deltaTime();
    bool walking = Walking();
    // Ease in and out over about a fifth of a second.
    weight_ = Mathf::MoveTowards(weight_, walking ? 1.0f : 0.0f, dt * 5.0f);
    // Standing still in the rest pose: nothing to write (a crowd of idle limbs costs nothing).
    if (weight_ <= 0 && atRest_) return;
    atRest_ = weight_ <= 0;
    if (weight_ > 0) cycle_ = std::fmod(cycle_ + dt * frequency, 1.0f);
    float s = std::sin((cycle_ * 360.0f + phase) * Mathf::Deg2Rad);
    transform().SetLocalRotation(rest_ * Quaternion::AngleAxis(amplitude * s * weight_, axis));
    if (bob != 0) {
        float up = std::fabs(std::sin((cycle_ * 360.0f + phase) * Mathf::Deg2Rad));
        transform().SetLocalPosition(restPos_ + Vector3::up() * (bob * up * weight_));
    }
}

}  // namespace convoy
