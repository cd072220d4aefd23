#include "combat/notify_enemies_in_area.h"

#include "platform/core/registry.h"
#include "platform/shooter_kit/npc_ai.h"

namespace convoy {

void NotifyEnemiesInArea::NotifyNearbyEnemies() {
    for (auto& enemy : enemiesNear)
        if (NPCAI* ai = enemy.get()) ai->StartHunting();
}

CONVOY_COMPONENT(NotifyEnemiesInArea) {
    t.field("enemiesNear", &NotifyEnemiesInArea::enemiesNear, "the enemies of the group");
    t.op("NotifyNearbyEnemies", &NotifyEnemiesInArea::NotifyNearbyEnemies,
         "sends every enemy of the group hunting the player");
}

}  // namespace convoy
