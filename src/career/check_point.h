#pragma once
// A two-point delivery objective for the levels the transport level loader places: a pick-up
// point and an end point, each a trigger volume with a CheckPoint of its TYPE.
//
// While the loader on Canvas reports its level active, the checkpoint counts maxTime down (2000 s
// from its start) and writes "Time remaining N" into TimeText; at 0 the level fails ("Time over").
// The countdown labels are written only while active; the time runs regardless. The end point
// starts counting when it is switched on, at the pick-up, so its clock times the delivery leg.
//
// The truck checks in once, when its root collider (the object named "Big Rig") stays in the
// volume while its body moves at 1 m/s or less: 100 points (200 at the end point), HUD and pause
// button hidden, and a 5 s showcase from the showcase camera. At the pick-up the end point is
// switched on, the arrow points at it and the hint label blinks "Now Drop the passengers", then
// "Now Drop the load" twice; after the showcase the HUD comes back. At the end point the
// showcase ends on the completion panel with the seconds the leg took, and the game stops.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Text;

class CheckPoint : public Behaviour {
  public:
    bool passed = false;
    float maxTime = 2000;
    std::string pickUpLocation;
    Ref<Text> TimeText;
    Ref<Text> ObjectiveCompleteText;
    Ref<Text> ObjectFailText;
    Ref<Text> NextObjectiveText;
    ObjectRef HUD;
    ObjectRef PlayerCamera;
    ObjectRef ShowCaseCamera;
    ObjectRef TowVehicle;
    ObjectRef pauseBtn;
    ObjectRef completeDialoug;
    ObjectRef failDialoug;
    ObjectRef PlayerControlFamily;
    ObjectRef Canvas;
    ObjectRef PlayerCharacter;
    bool PLAYER_WAITING = false;
    std::string TYPE;
    ObjectRef EndPoint;
    Vector3 defaultCameraPosition;
    bool ObjectiveDone = false;
    bool PassangersSafe = false;
    int i = 0;

    static constexpr float kStartTime = 2000;
    static constexpr float kCheckInSpeed = 1.0f;
    static constexpr double kShowCaseSeconds = 5;

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;

    // Blinks `message` in NextObjectiveText for half a second; the first start repeats with
    // "Now Drop the load" until three hints were shown.
    Routine ShowHint(std::string message);
    // The 5 s view from the showcase camera, then the HUD (pick-up) or the completion (end).
    Routine ShowCase();

  private:
    void PlaceShowCaseCamera(Transform& camera);
};

}  // namespace convoy
