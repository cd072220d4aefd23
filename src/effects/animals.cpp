#include "effects/animals.h"

#include "platform/anim/animator.h"
#include "platform/character_kit/character_controls.h"
#include "platform/character_kit/free_look_cam.h"
#include "platform/character_kit/third_person_character.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace convoy {

CONVOY_COMPONENT(DogBarkScript) {
    t.op("StartBarking", &DogBarkScript::StartBarking,
         "the dog stops (kinematic body, Forward 0) and barks (trigger \"bark_d\")");
    t.op("HideMinimapSprite", &DogBarkScript::HideMinimapSprite,
         "switches off the dog's minimap marker, its child \"_NPC_\"");
}

CONVOY_COMPONENT(MoveToNextAnimal) {
    t.field("hasAnimalAfter", &MoveToNextAnimal::hasAnimalAfter,
            "control goes on to animalToSwitchTo (else this is the chain's last animal)");
    t.field("animalToSwitchTo", &MoveToNextAnimal::animalToSwitchTo,
            "the next animal (its character, user control and body)");
    t.field("freeLookCam", &MoveToNextAnimal::freeLookCam,
            "the free-look rig (found at start: \"FreeLookCameraRig\")");
    t.op("ChangeAnimal", &MoveToNextAnimal::ChangeAnimal,
         "hands control and the camera to the next animal; says whether there was one");
}

void DogBarkScript::StartBarking() {
    if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->isKinematic = true;
    if (Animator* a = GetComponent<Animator>()) {
        a->SetFloat("Forward", 0);
        a->SetTrigger("bark_d");
    }
}

void DogBarkScript::HideMinimapSprite() {
    if (Transform* marker = transform().Find("_NPC_"))
        marker->gameObject().SetActive(false);
    else
        Debug::Log("DogBarkScript on " + gameObject().Path() + ": no child \"_NPC_\"");
}

void MoveToNextAnimal::Start() {
    GameObject* rig = GameObject::Find("FreeLookCameraRig");
    freeLookCam = rig ? rig->GetComponent<FreeLookCam>() : nullptr;
    if (!freeLookCam) Debug::Log("FreeLookCameraRig Not Found");
}

namespace {
void Control(GameObject& animal, bool on) {
    if (auto* c = animal.GetComponent<ThirdPersonCharacter>()) c->SetEnabled(on);
    if (auto* u = animal.GetComponent<ThirdPersonUserControl>()) u->SetEnabled(on);
}
}  // namespace

bool MoveToNextAnimal::ChangeAnimal() {
    GameObject* next = animalToSwitchTo.get();
    FreeLookCam* cam = freeLookCam.get();
    if (hasAnimalAfter) {
        if (cam && next) cam->SetTarget(next);
        Control(gameObject(), false);
        if (next) {
            Control(*next, true);
            if (auto* rb = next->GetComponent<Rigidbody>()) rb->isKinematic = false;
        }
        return true;
    }
    if (next) {
        if (cam) cam->SetTarget(next);
        Control(*next, true);
    }
    Control(gameObject(), false);
    return false;
}

}  // namespace convoy
