#pragma once
// A traffic light: shows go (color2) and stop (color) for 10 s each, for ever, starting with
// what GoSignal says; the player's truck ("Big Rig") entering its trigger volume scores +50 on
// go and -50 on stop.
//
// Its signal zone (signalZone: a trigger tagged "StreetSignal" in the lane before the light,
// where traffic waits) is switched on while the light shows stop and off while it shows go, so
// that traffic waits at red and drives on at green: switching the zone off lets the vehicles in
// it go (they hear it leave). A light without a zone only shows and scores.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Collider;
class MeshRenderer;

class StreetLamps : public Behaviour {
  public:
    bool GoSignal = false;
    Color color = Color(1, 0, 0, 1);
    Color color2 = Color(0, 1, 0, 1);
    ObjectRef PlayerCharacter;
    Ref<Collider> signalZone;
    Ref<MeshRenderer> lamp;

    // Seconds each colour shows.
    static constexpr double kPhase = 10.0;
    static constexpr int kGoScore = 50;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    Routine Cycle();

    // Seconds until the light shows the other colour (a driver reads it from the light's cycle);
    // a full phase before its cycle starts.
    float PhaseLeft() const;

  private:
    void Paint(const Color& c);
    double phaseStart_ = -1;  // game time the colour shown now came up
};

}  // namespace convoy
