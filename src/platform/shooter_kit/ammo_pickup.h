#pragma once
// An ammunition box lying in the world. The on-foot player who walks into its trigger volume
// takes it: every gun he owns gets `magazines` full magazines more in reserve, `pickupSound`
// plays where it lay, and the box goes. Left alone it goes after `lifetime` seconds (0: it stays).
// Enemies leave one where they fall (NPCAI's dropOnDeath), so that a long fight is won by
// shooting well, not lost to an empty gun.
#include <string>

#include "platform/core/component.h"

namespace convoy {

class Collider;
class PlayerWeapons;

class AmmoPickup : public Behaviour {
  public:
    int magazines = 1;
    std::string pickupSound = "Audio/RifleReload";
    float lifetime = 30.0f;
    bool taken = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    // The weapons of the player a collider belongs to, or nullptr.
    static PlayerWeapons* WeaponsOf(const Collider& other);
};

}  // namespace convoy
