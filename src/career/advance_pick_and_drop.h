#pragma once
// A career bus stop: a trigger volume whose TYPE ("PickUp" or "DropOff") the bus-stop
// selection may set before switching it on; any other TYPE only checks the bus in. The volume's
// tag follows TYPE, so that the bus's doors (BusInput) know the stop's kind.
//
// When it becomes active the stop notes where the bus stands (the charge of a pick-up is by the
// straight-line distance from there), points the bus's arrow at itself, and a pick-up puts its
// passengers in a row (BusStopPoint, then 1 m apart along world z) and types the level's
// description ("LevelNumber" 1 to 10) into the objective panel. Its countdown (maxTime, 10000 s)
// runs while the objective panel is closed, until the bus checks in; at 0 the level fails.
//
// The bus checks in once, when a "Player" collider stays in the volume with the bus at 1 m/s or
// less: the bus is held, its colliders (PlayerColliders) are switched off, and the seated skin
// shows. A pick-up charges from level 5 on (ChargesText shows the level's running total) and
// sends its passengers to the door one second apart (each +100 score, +5 rating); once all are
// on board the bus is released and either the drop-off chosen with it switches on (levels 1 and
// 3) or the game pauses on the choose-your-next-stop panel; then the stop's group switches off.
// A drop-off pays the delivery into "Cash" (from level 5 the score bonus; from level 6 less the
// fuel burnt; below a rating of 0 level 7 pays half and level 8 nothing), lets its passengers
// off one second apart, and after 3 s shows the level-complete panel, unlocks "LevelLocked" +
// (the scene's build index + 1) and stops the game.
//
// The stop's group is switched off when its pick-up ends, so the stop leaves its objective
// message and the pause to the career's global control (GlobalControl), which stays on.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace convoy {

class Text;
class Collider;
class Rigidbody;
class Camera;
class SmoothFollow;
class PlayerStats;

class AdvancePickAndDrop : public Behaviour {
  public:
    std::string TYPE;
    std::string locationName;
    std::vector<ObjectRef> AI_Passenger;
    Ref<Transform> BusStopPoint;
    Ref<Transform> BusEntryPoint;
    Ref<Transform> LookAtPoint;
    Ref<Transform> BusInPoint;
    ObjectRef PlayerCharacter;
    ObjectRef DisplayAnimatedObjectiveFamily;
    ObjectRef DropOffPoint;
    ObjectRef ObjectiveClearedFamily;
    ObjectRef CurrentObjectiveFamily;
    ObjectRef HUD;
    ObjectRef PauseBtn;
    ObjectRef FailFamily;
    ObjectRef Canvas;
    ObjectRef StatsPanelFamily;
    ObjectRef ControlsPanelFamily;
    ObjectRef GlobalControl;
    ObjectRef FindBusStopPanel;
    ObjectRef BusStand;
    Ref<Text> DisplayObjectiveText;
    Ref<Text> ObjectiveFamilyText;
    Ref<Text> TimeText;
    Ref<Text> ObjectiveFailText;
    Ref<Text> CurrencyPanelText;
    Ref<Text> Passanger;
    Ref<Text> ChargesText;
    std::vector<Ref<Collider>> PlayerColliders;
    bool checkedIn = false;
    Ref<Camera> PlayerCamera;
    Ref<Rigidbody> rb;
    float maxTime = 0;
    int LoopTime = 0;
    bool passed = false;
    bool IsLevelActive = false;
    int MoveAwayPoint = 0;
    ObjectRef Door1;
    ObjectRef Doo2;
    Ref<Transform> StopPoint2;
    ObjectRef Skin1;
    ObjectRef Skin2;
    ObjectRef CurrencyPanel;
    ObjectRef AIEnemyCar;
    int StandardCharges = 0;
    int PlayerCharges = 0;
    int amountPaid = 0;
    int LevelNumber = 0;
    Vector3 PlayerPosition;
    float CameraDistance = 0;
    int Passengers = 0;
    Ref<SmoothFollow> UserCameraSettings;
    int colliders = 0;

    static constexpr float kCheckInSpeed = 1.0f;
    static constexpr float kStartTime = 10000;
    static constexpr double kPassengerGap = 1.0;    // s between two passengers
    static constexpr double kLeaveSeconds = 3.0;    // s after the last passenger leaves
    static constexpr double kMessageSeconds = 3.0;  // s the objective message stays
    static constexpr double kPauseDelay = 1.0;      // s before the next-stop panel pauses

    // The level's description typed at a pick-up ("" for levels without one).
    static std::string Description(int level);
    // Adds `charge` to the running total a charges label shows (0 when it shows none).
    static void AddCharge(Text* label, int charge);
    // The objective message: opens `panel` (its tween), writes `message`, closes it after 3 s.
    static Routine ObjectiveMessage(ObjectRef panel, Ref<Text> label, std::string message);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;

    Routine BoardPassengers();
    Routine WaitForPassengers();
    Routine DropPassengers();

  private:
    PlayerStats* Stats() const;
    Behaviour* Host();  // where routines that outlive the stop run
    void SyncTag();
    void SwitchColliders(bool on);
    void SetCameraAngle(float angle);
    void PointArrowAt(GameObject* target);
    void ShowSkin(bool on);
    void SpawnRow();
    void SendToDoor(GameObject* passenger);
    void SendFromDoor(GameObject* passenger);
    bool failed_ = false;
};

}  // namespace convoy
