#pragma once
// A group alert: when one enemy of a group opens fire (its onStartAttack, wired in the scene),
// every enemy of enemiesNear starts hunting the player.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class NPCAI;

class NotifyEnemiesInArea : public Behaviour {
  public:
    std::vector<Ref<NPCAI>> enemiesNear;
    void NotifyNearbyEnemies();
};

}  // namespace convoy
