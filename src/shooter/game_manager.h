#pragma once
// The outcome of a combat level, on the scene object "GameManager". It counts kills and done
// objectives, runs the optional countdown, decides when the level is complete or failed (and
// why), hands the result to the HUD (UIController) after a short delay, and at the end of the
// fighting hands the picture over from the player's camera to the level's closing camera.
//
// Scene events and the shooter kit call its operations (the kit's kill, death and "looking at
// something usable" callbacks are wired to EnemyKilled, YouDied and the interact pair); it has
// no input of its own. It calls the CustomEventsScript of its own object when the kill count
// reaches 2 (level 2 only), 3, 6, 9 and 12, and when the objectives done reach
// noOfObjectivesForCertainEvents.
//
// Failure reasons (failedHow), the wait before the failure panel, and its text:
//   0 out of time (countdown at 0, TimeOver)  2 s  "You ran out of time."
//   1 GotCaught                               5 s  "You got caught."
//   2 YouDied                                 5 s  "You failed to complete the objective."
//   4 ObjectiveFailed                         2 s  the panel's own text
// The first failure latches (gameEnded); a completion is not held back by an earlier failure.
//
// GUIManager, on the minimap camera object, draws the minimap's picture into the top right of
// the screen (0.8, 0.1 of the screen, 0.18 x 0.28 of it) while it is enabled.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Camera;
class Transform;
class UIController;
class Weapon;

class GameManager : public Behaviour {
  public:
    ObjectRef minimapCam;
    ObjectRef player;
    ObjectRef WaypointArrow;
    Ref<UIController> uicontroller;
    int enemiesDefeated = 0;
    int levelEnemies = 0;
    ObjectRef levelEndConversation;
    Ref<Camera> newCamToSwitchTo;
    ObjectRef weaponsCameraObject;
    ObjectRef FPSWeaponsObject;
    bool allKilledComplete = false;
    int noOfObjectivesInLevel = 3;
    int noOfObjectivesDone = 0;
    int noOfObjectivesForCertainEvents = 999;
    bool isTimedLevel = true;
    float totalLevelTime = 300;
    float currentTimeValue = 0;
    bool gameEnded = false;
    bool gameStarted = false;
    bool isSurvivalLevel = false;
    Ref<Weapon> shotgun;
    bool checkOnInteract = false;

    static constexpr float kTimeOverDelay = 2;
    static constexpr float kCaughtOrDeadDelay = 5;
    static constexpr float kObjectiveFailedDelay = 2;
    static constexpr float kCameraFlight = 1.5f;
    static constexpr int kObjectivesDoneDelay = 3;

    void Start() override;
    void Update() override;

    void LevelStarted();
    void StartTimeUI();
    void StopTimeUI();
    void EnemyKilled();
    void YouDied();
    void GotCaught();
    void TimeOver();
    void ObjectiveFailed();
    void AnotherObjectiveDone();
    void endLevelCaller();
    void LevelComplete_Direct(int delay);
    void LevelFailed_Direct(float delay, int failedHow);
    void ChangeWaypointTarget(Transform* nextWaypoint);
    void ChangeWaypointTargetTo(GameObject* nextWaypoint);
    void HideWaypointArrow();
    void SwitchCameraFromMain(Camera* cam);
    void SwitchCameraToMain(Camera* cam);
    void SwitchCameraFromMainTo(GameObject* cam);
    void SwitchCameraToMainFrom(GameObject* cam);
    void PlayerNearInteractableObject();
    void PlayerNotNearInteractableObject();
    // "m:ss" of currentTimeValue (the argument is not read: it is always the time left).
    std::string getFormattedTime(float timeInSeconds) const;

    Routine endLevel();
    Routine LevelFailed(float delay, int failedHow);
    Routine LevelComplete(int delay);
    Routine MoveToPosition(Ref<Camera> cam);

  private:
    void ShowTime(const std::string& text);
    void KeepOnlyPanel(const char* keep);
    void PlaySound(const char* resourcePath);
};

class GUIManager : public Behaviour {
  public:
    std::string MiniMapTexture;
    std::string MiniMapMaterial;

    void OnGUI() override;
};

}  // namespace convoy
