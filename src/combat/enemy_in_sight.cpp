#include "combat/enemy_in_sight.h"

#include <string>

#include "platform/character_kit/character_controls.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace convoy {

namespace {
constexpr const char* kManager = "PedestrianManager";
constexpr const char* kPedestrian = "PedestrianBehaviour";
}  // namespace

void enemyInSight::Start() {
    pm = GameObject::Find(kManager);
    if (!pm) Debug::LogWarning("enemyInSight: no scene object \"PedestrianManager\"");
}

void enemyInSight::Wake(GameObject& enemy, bool awake) {
    SetCharacterAwake(enemy, awake);
    if (auto* body = enemy.GetComponent<Rigidbody>()) body->isKinematic = !awake;
}

void enemyInSight::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.CompareTag("Enemy")) {
        Wake(go, true);
    } else if (other.CompareTag("PedestrianNode")) {
        std::string error;
        GameObject* manager = pm.get();
        if (!manager ||
            !Registry::CallOn(*manager, kManager, "Shoot", OpArg{{}, ObjectRef(&go)}, &error))
            Debug::LogWarning("enemyInSight: no pedestrian sent to \"" + go.Path() + "\"" +
                              (error.empty() ? std::string() : ": " + error));
    }
}

void enemyInSight::OnTriggerExit(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.CompareTag("Enemy")) {
        Wake(go, false);
    } else if (go.CompareTag("Pedestrian")) {
        go.SetActive(false);
        if (Component* walker = go.GetComponent(kPedestrian)) {
            std::string error;
            for (const char* field : {"ParentNode", "currentTargetNode"})
                if (!Registry::SetField(*walker, field, Data(), &error))
                    Debug::LogWarning("enemyInSight: " + error);
        }
    }
}

CONVOY_COMPONENT(enemyInSight) {
    t.field("pm", &enemyInSight::pm,
            "the pedestrian manager's object (found on \"PedestrianManager\" at start)");
}

}  // namespace convoy
