#pragma once
// A transport stop: a trigger volume whose TYPE is "PickUp" or "DropOff" (anything else only
// holds the vehicle). When the player's vehicle comes to rest inside it (a "Player" collider
// stays in the volume while the vehicle's body moves at 1 m/s or less) the stop checks it in,
// once: the vehicle is taken out of the player's hands and the stop's sequence runs.
//
//  - Pick-up: the passengers stand in a row from the moment the stop is created (the first at
//    BusStopPoint, then one unit apart along world z). At check-in the camera swings to the
//    vehicle's front, the passengers set off one second apart along the boarding route
//    (BusEntryPoint, then BusInPoint), each counts itself off `Passengers` at the end and
//    disappears; at 0 the vehicle is released, the drop-off is switched on, the arrow points at
//    it, the level script on `Canva` hears Picked, and the pick-up switches itself off.
//  - Drop-off reached while the passengers' chat (the level script on `Canva`) is still under
//    way: the vehicle is held there, the script is asked to hurry the chat (HurryChat), and the
//    drop-off's sequence below follows when the chat is over.
//  - Drop-off, by "LevelNumber": 1 or less completes the level (level 2 unlocked, completion
//    panel, banners at OnSuccess, "Completed"); 2 loads scene 2; 4 and 5 complete and unlock 5
//    and 6; other levels hold the vehicle and leave the rest to their own scripts.
// While active, the stop points the vehicle's navigation arrow at itself every physics step.
// Level 4's pick-up also seats the general (AiGeneral) after the others.
//
// The Passengers contract: every character sent to this stop's vehicle subtracts 1 when it
// reaches the end of its boarding route and then removes itself; the stop waits for 0.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace convoy {

class Collider;
class Rigidbody;
class Camera;
class CheckPointNav;

class OrvoPickAndDrop : public Behaviour {
  public:
    std::string TYPE;
    std::vector<ObjectRef> AI_Passenger;
    Ref<Transform> BusStopPoint;
    Ref<Transform> BusEntryPoint;
    Ref<Transform> BusInPoint;
    ObjectRef PlayerCharacter;
    ObjectRef DropOffPoint;
    ObjectRef AiGeneral;
    ObjectRef HUD;
    ObjectRef Canva;
    ObjectRef ControlsPanelFamily;
    std::vector<Ref<Collider>> PlayerColliders;
    bool checkedIn = false;
    Ref<Camera> PlayerCamera;
    Ref<Rigidbody> rb;
    int LevelNumber = 0;
    int Passengers = 0;
    ObjectRef CompleteObjectivePanel;
    ObjectRef LoadingScreen;
    ObjectRef DummyPassenger;

    // Fastest a vehicle may move (m/s) and still check in.
    static constexpr float kCheckInSpeed = 1.0f;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;

    void TurnOffColliders(const std::vector<Ref<Collider>>& col, bool Switch);
    void walkToPoint(GameObject* Character);
    Routine SendPassangers();
    Routine PassengersIn();
    Routine DropOffAfterChat(Component* chat);

  private:
    void SetupPassenger(GameObject* passenger);
    void PointArrowAt(GameObject* target);
    void SetCameraAngle(float angle);
    void ResetControls();
    void DropOff();
    Component* ChatUnderWay() const;  // the level script on Canva while its chat plays
    void CompleteLevel(int unlockLevel, bool animatePanel);
    Ref<CheckPointNav> nav_;  // the arrow below PlayerCharacter, found when first needed
};

}  // namespace convoy
