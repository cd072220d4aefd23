#pragma once
// The scripted camera sequences, on a cut-scene camera object. When the object first becomes
// active (the level's entry switches it on) the fade panel is toggled and the sequence of the
// stored level runs; the camera glides between scene points (easing by DeltaPos / DeltaRot of
// the remaining way per physics step) and cuts while the fade panel blinks.
//
//  - Level 1, the base's entry (22.5 s): the camera starts on the driving camera's pose and
//    takes the picture over, shows the base while a soldier walks and three more set off for the
//    pick-up, and at the end gives the vehicle, the HUD and the driving camera back.
//  - Level 5, the break-out (12 s): the gate slides open, the cut-scene truck drives out, and at
//    the end ActivateBigRigUi is switched on.
//  - Any other level: only the first fade.
// The sequence ends by switching the camera object off. A target rotation that was never set
// (all zeros) leaves the camera's rotation as it is.
//
// The physics-step motion shares StartLerp, ToPos, ToRot, DeltaPos, DeltaRot, OpenDoor and
// animateTruck with the sequence, which writes them.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class CutScene : public Behaviour {
  public:
    std::vector<ObjectRef> MovePoints;   // camera poses: 1, 2, 3, 4, 5, 7, 8 are used
    std::vector<ObjectRef> MovePoints2;  // [0]: the level-5 sequence's first pose
    std::vector<ObjectRef> MovePoints3;  // [0]: where the camera watches the truck from
    std::vector<ObjectRef> PlayerPoints;
    ObjectRef PlayerCharacter;
    ObjectRef FadePanel;
    std::vector<ObjectRef> Soldiers;  // [0]-[2] testSoldier walkers, [3] a walker with an animator
    std::vector<ObjectRef> FpsComponenets;
    std::vector<ObjectRef> ArmyTruckPoints;  // [0]: where the cut-scene truck drives
    ObjectRef ArmyTurck_cine;
    ObjectRef BigRig, BigRigCamera;
    ObjectRef Door, DoorLocation;
    ObjectRef ActivateBigRigUi;
    ObjectRef ActiveBigRigComponent;
    ObjectRef HUD;
    ObjectRef PlayerCamera;
    bool StartLerp = false;
    bool animateTruck = false;
    bool OpenDoor = false;
    bool ActiveBigRig = false;
    Vector3 ToPos;
    Quaternion ToRot{0, 0, 0, 0};
    float DeltaPos = 0;
    float DeltaRot = 0;

    static constexpr float kDoorStep = 0.01f;    // units per physics step
    static constexpr float kTruckEase = 0.008f;  // fraction per physics step

    void Start() override;
    void FixedUpdate() override;
    Routine waitForFPS();
    Routine CameraSequence();

  private:
    Routine EntrySequence();
    Routine BreakOutSequence();
    void Fade();
    void PlaceOn(const ObjectRef& point);
    void Target(const ObjectRef& point, bool rotation);
    GameObject* Point(const std::vector<ObjectRef>& list, size_t i, const char* name) const;
};

}  // namespace convoy
