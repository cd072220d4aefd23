#include "combat/c4_plant.h"

#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/shooter_kit/kit_audio.h"
#include "platform/shooter_kit/weapon_effects.h"

namespace convoy {

void C4Plant::Start() {
    WeaponEffectsComponent = WeaponEffects::Main();
    if (!WeaponEffectsComponent) Debug::LogWarning("C4Plant: the player has no WeaponEffects");
    myTransform = &transform();
}

void C4Plant::PickUpItem() {
    const Vector3 at = myTransform ? myTransform->position() : transform().position();
    if (!pickupSound.empty()) PlayClipAtPoint(pickupSound, at);
    if (GameObject* charge = C4.get()) charge->SetActive(true);
    Planted_Events.Invoke();
}

void C4Plant::Explode() {
    StartCoroutine("ActuallyExplode");
}

Routine C4Plant::ActuallyExplode() {
    co_await Wait(kFuse);
    const Vector3 at = myTransform ? myTransform->position() : transform().position();
    if (!explosionSound.empty()) PlayClipAtPoint(explosionSound, at);
    GameObject* target = ObjectToBlowUp.get();
    if (auto* anim = target ? target->GetComponent<Animator>() : nullptr)
        anim->SetTrigger("Blowup");
    else
        Debug::LogWarning("C4Plant: ObjectToBlowUp has no Animator");
    if (WeaponEffects* fx = WeaponEffectsComponent.get()) fx->Explode(at);
    if (GameObject* charge = C4.get()) charge->SetActive(false);
}

CONVOY_COMPONENT(C4Plant) {
    t.field("C4", &C4Plant::C4, "the charge, shown once planted");
    t.field("pickupSound", &C4Plant::pickupSound, "sound of planting (optional)");
    t.field("explosionSound", &C4Plant::explosionSound, "sound of the blast (optional)");
    t.field("ObjectToBlowUp", &C4Plant::ObjectToBlowUp,
            "the target; its Animator gets the trigger \"Blowup\"");
    t.field("Planted_Events", &C4Plant::Planted_Events, "calls made when the charge is planted");
    t.field("myTransform", &C4Plant::myTransform, "where the charge sits (its own, at start)");
    t.op("PickUpItem", &C4Plant::PickUpItem,
         "plants the charge (the player's use press) and runs Planted_Events");
    t.op("Explode", &C4Plant::Explode, "sets the charge off 2 s later");
    t.op("ActuallyExplode", &C4Plant::ActuallyExplode,
         "the detonation: sound, the target's \"Blowup\", the blast, the charge gone");
}

}  // namespace convoy
