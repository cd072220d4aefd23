#pragma once
// A trigger zone that knows whether the player's vehicle is in it: a collider of an object named
// "Big Rig" entering sets PlayerIsIn, one leaving clears it. The truck carries such a collider
// on its root (a trigger box over its body), so every zone sees the truck by that one name.
#include "platform/core/component.h"

namespace convoy {

class PlayerLocation : public Behaviour {
  public:
    bool PlayerIsIn = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace convoy
