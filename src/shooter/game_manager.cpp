#include "shooter/game_manager.h"

#include <cmath>
#include <cstdio>

#include "ads/ads_manager.h"
#include "flow/progress_keys.h"
#include "navigation/player_direction_arrow.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/gui.h"
#include "platform/prefs/player_prefs.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/weapon.h"
#include "platform/ui/text.h"
#include "shooter/combat_rewards.h"
#include "shooter/ui_controller.h"
#include "story/custom_events_script.h"
#include "story/story_ui.h"

namespace convoy {

namespace {
constexpr int kLevelWithTwoKillEvent = 2;

enum FailedHow { kRanOutOfTime = 0, kGotCaught = 1, kDied = 2, kObjectiveFailed = 4 };

Camera* CameraOf(const ObjectRef& o) {
    GameObject* go = o.get();
    return go ? go->GetComponent<Camera>() : nullptr;
}

// The player's camera, also while it is switched off (the hand-back must find it again).
Camera* MainCamera() {
    if (Camera* c = Camera::main()) return c;
    GameObject* go = GameObject::FindWithTag("MainCamera");
    return go ? go->GetComponent<Camera>() : nullptr;
}
}  // namespace

void GameManager::Start() {
    AudioClip::ReleaseUnused();
    currentTimeValue = totalLevelTime;
    ShowTime(getFormattedTime(currentTimeValue));
    if (PlayerPrefs::GetInt(progress::kShotgun, 0) == 1) {
        if (Weapon* gun = shotgun.get())
            gun->Give();
        else
            Debug::LogWarning("GameManager: \"SHOTGUN\" is owned but shotgun is not set");
    }
    rewards::GrantFor(progress::CurrentLevel(), FPSPlayer::Active(),
                      FindObjectOfType<PlayerWeapons>());
}

std::string GameManager::getFormattedTime(float) const {
    const int minutes = int(std::floor(currentTimeValue / 60.0f));
    const int seconds = int(std::floor(std::fmod(currentTimeValue, 60.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
    return text;
}

void GameManager::ShowTime(const std::string& text) {
    UIController* ui = uicontroller.get();
    GameObject* holder = ui ? ui->timer_UI.get() : nullptr;
    if (!holder) return;
    if (Text* label = holder->GetComponentInChildren<Text>(true)) label->SetText(text);
}

void GameManager::Update() {
    if (!isTimedLevel || !gameStarted) return;
    if (currentTimeValue > 0) {
        currentTimeValue -= Time::deltaTime();
        ShowTime(getFormattedTime(currentTimeValue));
    } else if (!gameEnded) {
        LevelFailed_Direct(kTimeOverDelay, kRanOutOfTime);
        gameEnded = true;
    }
    if (currentTimeValue < 0) ShowTime("0:00");
}

void GameManager::LevelStarted() {
    gameStarted = true;
}
void GameManager::StartTimeUI() {
    gameStarted = true;
}
void GameManager::StopTimeUI() {
    gameStarted = false;
}

void GameManager::EnemyKilled() {
    ++enemiesDefeated;
    auto* events = GetComponent<CustomEventsScript>();
    auto fire = [&](void (CustomEventsScript::*hook)()) {
        if (events)
            (events->*hook)();
        else
            Debug::LogWarning("GameManager: no CustomEventsScript on \"" + gameObject().Path() +
                              "\"");
    };
    if (PlayerPrefs::GetInt(progress::kLevelNumber, 0) == kLevelWithTwoKillEvent &&
        enemiesDefeated == 2)
        fire(&CustomEventsScript::Invoke2KilledEvents);
    switch (enemiesDefeated) {
        case 3:
            fire(&CustomEventsScript::Invoke3KilledEvents);
            break;
        case 6:
            fire(&CustomEventsScript::Invoke6KilledEvents);
            break;
        case 9:
            fire(&CustomEventsScript::Invoke9KilledEvents);
            break;
        case 12:
            fire(&CustomEventsScript::InvokeMoreKilledEvents);
            break;
        default:
            break;
    }
    if (allKilledComplete && enemiesDefeated == levelEnemies) StartCoroutine("endLevel");
    if (isSurvivalLevel) {
        if (UIController* ui = uicontroller.get())
            ui->UpdateScore();
        else
            Debug::LogWarning("GameManager: uicontroller not set");
    }
}

void GameManager::AnotherObjectiveDone() {
    ++noOfObjectivesDone;
    PlaySound("Audio/success");
    if (noOfObjectivesDone == noOfObjectivesForCertainEvents) {
        if (auto* events = GetComponent<CustomEventsScript>())
            events->InvokeCertainNumberOfObjectivesCompletedEvents();
        else
            Debug::LogWarning("GameManager: no CustomEventsScript on \"" + gameObject().Path() +
                              "\"");
    }
    if (noOfObjectivesDone == noOfObjectivesInLevel) LevelComplete_Direct(kObjectivesDoneDelay);
}

void GameManager::TimeOver() {
    if (gameEnded) return;
    LevelFailed_Direct(kTimeOverDelay, kRanOutOfTime);
    gameEnded = true;
}

void GameManager::ObjectiveFailed() {
    if (gameEnded) return;
    LevelFailed_Direct(kObjectiveFailedDelay, kObjectiveFailed);
    gameEnded = true;
    gameStarted = false;
}

void GameManager::GotCaught() {
    if (gameEnded) return;
    PlaySound("Audio/Gong");
    LevelFailed_Direct(kCaughtOrDeadDelay, kGotCaught);
    gameEnded = true;
}

void GameManager::YouDied() {
    if (gameEnded) return;
    PlaySound("Audio/Gong");
    LevelFailed_Direct(kCaughtOrDeadDelay, kDied);
    gameEnded = true;
}

void GameManager::KeepOnlyPanel(const char* keep) {
    if (GameObject* ui = GameObject::Find("UI")) {
        for (Transform* child : ui->transform().children())
            if (child->gameObject().name != keep) child->gameObject().SetActive(false);
    } else {
        Debug::LogWarning("GameManager: no scene object \"UI\" holds the HUD panels");
    }
    if (GameObject* cam = minimapCam.get()) cam->SetActive(false);
}

void GameManager::LevelFailed_Direct(float delay, int failedHow) {
    KeepOnlyPanel("LevelFailedPanel");
    StartCoroutine(LevelFailed(delay, failedHow), "LevelFailed");
}

Routine GameManager::LevelFailed(float delay, int failedHow) {
    co_await Wait(delay);
    Ads::Banner(AdPlacement::OnFailure);
    if (!player) Time::SetTimeScale(0);
    if (UIController* ui = uicontroller.get())
        ui->LevelFailed(failedHow);
    else
        Debug::LogWarning("GameManager: uicontroller not set");
}

void GameManager::LevelComplete_Direct(int delay) {
    KeepOnlyPanel("LevelCompletePanel");
    StartCoroutine(LevelComplete(delay), "LevelComplete");
}

Routine GameManager::LevelComplete(int delay) {
    co_await Wait(double(delay));
    Ads::Banner(AdPlacement::OnSuccess);
    if (UIController* ui = uicontroller.get())
        ui->LevelComplete();
    else
        Debug::LogWarning("GameManager: uicontroller not set");
}

void GameManager::endLevelCaller() {
    StartCoroutine("endLevel");
}

Routine GameManager::endLevel() {
    progress::UnlockLevel(progress::CurrentLevel());
    if (UIController* ui = uicontroller.get()) ui->DisableMobileControls();
    story::TogglePanel(levelEndConversation.get(), "GameManager.endLevel");
    co_await Wait(2);
    if (Camera* cam = newCamToSwitchTo.get())
        SwitchCameraFromMain(cam);
    else
        Debug::LogWarning("GameManager: newCamToSwitchTo not set");
}

void GameManager::SwitchCameraFromMain(Camera* cam) {
    if (!cam) return;
    StartCoroutine(MoveToPosition(Ref<Camera>(cam)), "MoveToPosition");
    if (Camera* main = MainCamera()) main->SetEnabled(false);
    if (Camera* weapons = CameraOf(weaponsCameraObject)) weapons->SetEnabled(false);
    if (GameObject* weapons = FPSWeaponsObject.get()) weapons->SetActive(false);
    cam->SetEnabled(true);
}

Routine GameManager::MoveToPosition(Ref<Camera> cam) {
    Camera* c = cam.get();
    Camera* main = MainCamera();
    if (!c || !main) co_return;
    const Vector3 toPosition = c->transform().position();
    const Quaternion toRotation = c->transform().rotation();
    const Vector3 fromPosition = main->transform().position();
    const Quaternion fromRotation = main->transform().rotation();
    c->transform().SetPositionAndRotation(fromPosition, fromRotation);
    float elapsed = 0;
    while (elapsed < kCameraFlight) {
        co_await EndOfFrame();
        if (!(c = cam.get())) co_return;
        const float k = elapsed / kCameraFlight;
        c->transform().SetPosition(Vector3::Lerp(fromPosition, toPosition, Mathf::Clamp01(k)));
        c->transform().SetRotation(Quaternion::Slerp(fromRotation, toRotation, k));
        elapsed += Time::deltaTime();
    }
}

void GameManager::SwitchCameraToMain(Camera* cam) {
    if (cam) cam->SetEnabled(false);
    if (Camera* main = MainCamera()) main->SetEnabled(true);
    if (Camera* weapons = CameraOf(weaponsCameraObject)) weapons->SetEnabled(true);
    if (GameObject* weapons = FPSWeaponsObject.get()) weapons->SetActive(false);
}

void GameManager::SwitchCameraFromMainTo(GameObject* cam) {
    SwitchCameraFromMain(cam ? cam->GetComponent<Camera>() : nullptr);
}

void GameManager::SwitchCameraToMainFrom(GameObject* cam) {
    SwitchCameraToMain(cam ? cam->GetComponent<Camera>() : nullptr);
}

void GameManager::ChangeWaypointTarget(Transform* nextWaypoint) {
    GameObject* arrow = WaypointArrow.get();
    if (!arrow) {
        Debug::LogWarning("GameManager: WaypointArrow not set");
        return;
    }
    arrow->SetActive(true);
    if (auto* aim = arrow->GetComponent<PlayerDirectionArrow>())
        aim->LookAtNextTarget(nextWaypoint);
    else
        Debug::LogWarning("GameManager: WaypointArrow has no PlayerDirectionArrow");
}

void GameManager::ChangeWaypointTargetTo(GameObject* nextWaypoint) {
    ChangeWaypointTarget(nextWaypoint ? &nextWaypoint->transform() : nullptr);
}

void GameManager::HideWaypointArrow() {
    if (GameObject* arrow = WaypointArrow.get()) arrow->SetActive(false);
}

void GameManager::PlayerNearInteractableObject() {
    if (!checkOnInteract) PlaySound("Audio/Tap");
    checkOnInteract = true;
    if (UIController* ui = uicontroller.get()) ui->RayOnInteractableObject();
}

void GameManager::PlayerNotNearInteractableObject() {
    checkOnInteract = false;
    if (UIController* ui = uicontroller.get()) ui->RayNotOnInteractableObject();
}

void GameManager::PlaySound(const char* resourcePath) {
    auto* source = GetComponent<AudioSource>();
    if (!source) {
        source = gameObject().AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    source->PlayOneShot(resourcePath);
}

void GUIManager::OnGUI() {
    const float w = GUI::kScreenWidth, h = GUI::kScreenHeight;
    GUI::DrawTexture(Rect(0.8f * w, 0.1f * h, 0.18f * w, 0.28f * h), MiniMapTexture,
                     MiniMapMaterial);
}

CONVOY_COMPONENT(GameManager) {
    t.field("minimapCam", &GameManager::minimapCam,
            "the minimap camera (with a GUIManager); switched off when the level ends");
    t.field("player", &GameManager::player,
            "the player; gone when the failure panel opens, the game freezes behind it");
    t.field("WaypointArrow", &GameManager::WaypointArrow,
            "the on-screen arrow to the next waypoint (PlayerDirectionArrow)");
    t.field("uicontroller", &GameManager::uicontroller, "the combat HUD");
    t.field("enemiesDefeated", &GameManager::enemiesDefeated,
            "enemies killed so far in this level; the survival score");
    t.field("levelEnemies", &GameManager::levelEnemies,
            "kills that end the fighting when allKilledComplete is set");
    t.field("levelEndConversation", &GameManager::levelEndConversation,
            "panel (UITween) opened when the fighting is over");
    t.field("newCamToSwitchTo", &GameManager::newCamToSwitchTo,
            "the camera that takes the picture over at the level's end");
    t.field("weaponsCameraObject", &GameManager::weaponsCameraObject,
            "object with the first-person weapons camera");
    t.field("FPSWeaponsObject", &GameManager::FPSWeaponsObject, "the player's held weapons");
    t.field("allKilledComplete", &GameManager::allKilledComplete,
            "killing levelEnemies enemies ends the fighting (endLevel)");
    t.field("noOfObjectivesInLevel", &GameManager::noOfObjectivesInLevel,
            "objectives that complete the level");
    t.field("noOfObjectivesDone", &GameManager::noOfObjectivesDone, "objectives done so far");
    t.field("noOfObjectivesForCertainEvents", &GameManager::noOfObjectivesForCertainEvents,
            "objectives done at which the objective events fire");
    t.field("isTimedLevel", &GameManager::isTimedLevel, "the level has a countdown");
    t.field("totalLevelTime", &GameManager::totalLevelTime, "the countdown's start, seconds");
    t.field("currentTimeValue", &GameManager::currentTimeValue, "seconds left on the countdown");
    t.field("gameEnded", &GameManager::gameEnded,
            "a failure has been raised; later failures are ignored");
    t.field("gameStarted", &GameManager::gameStarted, "the countdown runs");
    t.field("isSurvivalLevel", &GameManager::isSurvivalLevel,
            "survival: each kill updates the score and the best score is kept");
    t.field("shotgun", &GameManager::shotgun,
            "the player's shotgun, owned from the start when \"SHOTGUN\" is 1");
    t.field("checkOnInteract", &GameManager::checkOnInteract,
            "the interact sound has played since the player last looked away");
    t.op("LevelStarted", &GameManager::LevelStarted, "starts the countdown");
    t.op("StartTimeUI", &GameManager::StartTimeUI, "starts the countdown");
    t.op("StopTimeUI", &GameManager::StopTimeUI, "stops the countdown where it is");
    t.op("EnemyKilled", &GameManager::EnemyKilled,
         "counts a kill: kill events at 3, 6, 9, 12 (and 2 in level 2), the end of the fighting");
    t.op("YouDied", &GameManager::YouDied, "fails the level: the player died (5 s)");
    t.op("GotCaught", &GameManager::GotCaught, "fails the level: the player was caught (5 s)");
    t.op("TimeOver", &GameManager::TimeOver, "fails the level: out of time (2 s)");
    t.op("ObjectiveFailed", &GameManager::ObjectiveFailed,
         "fails the level on a lost objective (2 s) and stops the countdown");
    t.op("AnotherObjectiveDone", &GameManager::AnotherObjectiveDone,
         "counts a done objective; the last one completes the level 3 s later");
    t.op("endLevelCaller", &GameManager::endLevelCaller,
         "ends the fighting: the closing conversation and camera");
    t.op("LevelComplete_Direct", &GameManager::LevelComplete_Direct,
         "completes the level after the given whole seconds");
    t.op("ChangeWaypointTarget", &GameManager::ChangeWaypointTargetTo,
         "shows the waypoint arrow and aims it at the given object");
    t.op("HideWaypointArrow", &GameManager::HideWaypointArrow, "hides the waypoint arrow");
    t.op("SwitchCameraFromMain", &GameManager::SwitchCameraFromMainTo,
         "flies the given camera in from the player's and hands the picture to it");
    t.op("SwitchCameraToMain", &GameManager::SwitchCameraToMainFrom,
         "gives the picture back from the given camera to the player's");
    t.op("PlayerNearInteractableObject", &GameManager::PlayerNearInteractableObject,
         "shows the interact button (a tap the first time)");
    t.op("PlayerNotNearInteractableObject", &GameManager::PlayerNotNearInteractableObject,
         "hides the interact button");
    t.op("endLevel", &GameManager::endLevel,
         "unlocks the level, closing conversation, then the camera hand-over after 2 s");
}

CONVOY_COMPONENT(GUIManager) {
    t.field("MiniMapTexture", &GUIManager::MiniMapTexture,
            "the render texture the minimap camera draws into (its targetTexture)");
    t.field("MiniMapMaterial", &GUIManager::MiniMapMaterial,
            "shared material whose colour tints the minimap picture (empty: none)");
}

}  // namespace convoy
