#pragma once
// The player's bus, from the vehicle's side of the stops and the driving screen's buttons.
// Coming to rest (1 m/s or less) in a "PickUp" volume opens the way in: after a second the main
// body collider turns into a trigger and the other body colliders switch off; at a "DropOff"
// volume the doors also swing open. Leaving the volume again closes the doors and, a second
// later, makes the body solid again. The arrival acts once per kind of volume; every departure
// from a volume of a kind already arrived at repeats the departure.
// Buttons: ChangeViewAngle (three camera and arrow presets), LightSwitch, ChangeControls (the
// control panel's tween), KillSkin. The first two also answer the input's "View" and "Lights"
// buttons (keys C and L), as their on-screen buttons would.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace convoy {

class BusInput : public Behaviour {
  public:
    ObjectRef Door1;
    ObjectRef Door2;
    ObjectRef FrontLightSwitch;
    ObjectRef Camera;
    ObjectRef ControlPanel;
    Vector3 Door1Position;
    Vector3 Door2Position;
    std::vector<ObjectRef> BusColliders;
    bool checkedIn = false;
    bool checkedOut = false;
    bool DoorOpen = false;
    int angle = 1;
    std::vector<ObjectRef> Skins;
    Ref<Transform> Arrow;
    Ref<Transform> OrignalArrow;

    void Awake() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    Routine CollidersSignal(bool Signal, bool TriggerSingal);
    void ChangeViewAngle();
    void LightSwitch();
    void ChangeControls();
    void KillSkin();

  private:
    float Speed() const;
    void StartSignal(bool signal, bool trigger);
};

}  // namespace convoy
