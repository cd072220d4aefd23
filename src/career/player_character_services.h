#pragma once
// Service points of the career's town: a refill station ("Refill") fills the bus's tank, a
// workshop ("Repair") mends it. While the bus stands in the point's volume (a "Player" collider
// whose vehicle root moves at 1 m/s or less) the service holds the tank (or the health) at 100,
// bar included, on every physics step; the first time it also earns the driver 100 points.
//
// BusMechanics and MechanicWork mark the workshop's props and carry no behaviour.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class PlayerCharacterServices : public Behaviour {
  public:
    std::string ServiceType;
    ObjectRef PlayerCharacter;
    bool PLAYER_WAITING = false;

    static constexpr float kServiceSpeed = 1.0f;

    void OnTriggerStay(Collider& other) override;

  private:
    double lastStay_ = -1e9;
};

class BusMechanics : public Behaviour {};
class MechanicWork : public Behaviour {};

}  // namespace convoy
