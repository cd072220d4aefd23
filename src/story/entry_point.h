#pragma once
// Level entry points.
//
// EntryPoint is a trigger volume at a gate. In the driving levels, when the player's vehicle
// comes to rest inside it (a "Player" collider stays in the volume while the vehicle's body
// moves at 1 m/s or less), it fires once: the gate (Door) slides toward its open position and
// the guard (Soldier) walks to his post, both at 0.01 per physics step, until the gate is there
// (its distance from the world origin within 0.13 of the open position's); then the guard turns
// to the vehicle. The on-screen controls are reset, and 5 s later the entry removes its own
// object (whatever is still moving stops there). Level 1 also holds the vehicle, hides the HUD
// and switches on the entry cut-scene camera, which gives them back; levels 6 and above do
// nothing here. In level 5 the player comes on foot: every step a "Player" stays inside, the
// first-person equipment goes off and the cut-scene camera on.
//
// CheckForLevel, when created, enables the level's entry component on its own object: the
// Level_7_Entry in level 7, the Level_8_Entry in level 8.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Collider;

class EntryPoint : public Behaviour {
  public:
    ObjectRef Door;
    ObjectRef DoorLocation;
    ObjectRef Soldier;
    ObjectRef PlayerCharacter;
    ObjectRef CusSceneCamera;
    ObjectRef HUD;
    ObjectRef MovePoint;
    std::vector<ObjectRef> FpsComponenets;
    bool checkedIn = false;
    bool animateDoor = false;
    int LevelNumber = 0;

    static constexpr float kCheckInSpeed = 1.0f;  // m/s
    static constexpr float kStep = 0.01f;         // gate and guard, units per physics step
    static constexpr float kOpenWithin = 0.13f;   // of the open position's distance from origin
    static constexpr double kLifetime = 5.0;      // seconds from firing to removal

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
    Routine SelfDestroy();

  private:
    void ResetControls();
    void SetWalking(bool on);
};

class CheckForLevel : public Behaviour {
  public:
    int LevelNumber = 0;

    void Awake() override;
};

}  // namespace convoy
