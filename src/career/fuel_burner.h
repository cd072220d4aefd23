#pragma once
// The bus's fuel: the tank (PlayerStats.FUEL, 0..100) empties with the distance driven, faster
// under throttle: a full tank lasts fullTankMetres at half throttle, a third longer coasting and
// a third shorter flat out. What the level has burnt so far is kept (a refill does not undo it),
// for the fare rules. The fuel bar follows the tank; an empty tank fails the level through
// PlayerStats, as any other empty tank does.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class PlayerStats;
class VehicleRoot;

class FuelBurner : public Behaviour {
  public:
    float fullTankMetres = 8000;
    float burnt = 0;  // fuel units burnt since the level started

    static constexpr float kTank = 100;

    void Start() override;
    void FixedUpdate() override;

    // The whole units burnt so far.
    int Burnt() const { return int(burnt); }
    // Fuel used per metre at `throttle` (0..1).
    float PerMetre(float throttle) const;

  private:
    Ref<PlayerStats> stats_;
    Ref<VehicleRoot> vehicle_;
    float owed_ = 0;  // burnt but not yet taken off the tank's whole units
};

}  // namespace convoy
