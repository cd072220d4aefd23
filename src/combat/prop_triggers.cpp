#include "combat/prop_triggers.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace convoy {

void ShowEquipButton::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player"))
        if (GameObject* button = EquipRightButton.get()) button->SetActive(true);
}

void ShowEquipButton::OnTriggerExit(Collider& other) {
    if (other.CompareTag("Player"))
        if (GameObject* button = EquipRightButton.get()) button->SetActive(false);
}

void MakeLogsPickable::MakeLogPickable() {
    for (BoxCollider* box : gameObject().GetComponents<BoxCollider>()) box->SetEnabled(true);
    for (SphereCollider* sphere : gameObject().GetComponents<SphereCollider>())
        sphere->SetEnabled(false);
}

void MakeLogsPickable::MakeLogMovable() {
    std::vector<BoxCollider*> boxes = gameObject().GetComponents<BoxCollider>();
    for (size_t i = 0; i + 1 < boxes.size(); ++i) boxes[i]->SetEnabled(false);
    for (SphereCollider* sphere : gameObject().GetComponents<SphereCollider>())
        sphere->SetEnabled(true);
}

void DestroyObjectCollision::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name != "Van") return;
    Destroy(&other.gameObject());
    if (auto* own = GetComponent<Collider>()) own->SetEnabled(false);
}

CONVOY_COMPONENT(ShowEquipButton) {
    t.field("EquipRightButton", &ShowEquipButton::EquipRightButton,
            "the equip button, shown while the player is inside");
}

CONVOY_COMPONENT(MakeLogsPickable) {
    t.op("MakeLogPickable", &MakeLogsPickable::MakeLogPickable,
         "box colliders on, sphere colliders off: the log can be carried");
    t.op("MakeLogMovable", &MakeLogsPickable::MakeLogMovable,
         "sphere colliders on, every box collider but the last off: the log rolls");
}

CONVOY_COMPONENT(DestroyObjectCollision) {}

}  // namespace convoy
