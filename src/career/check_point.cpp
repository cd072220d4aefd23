#include "career/check_point.h"

#include "flow/progress_keys.h"
#include "navigation/check_point_nav.h"
#include "navigation/player_stats.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "transport/level_loader.h"

namespace convoy {

namespace {
constexpr const char* kVehicleName = "Big Rig";
constexpr const char* kPickUpPoint = "PickUpPoint";
constexpr const char* kEndPoint = "EndPoint";
constexpr double kHintBlink = 0.5;
constexpr int kHints = 3;

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

bool Active(Text* label) {
    return label && label->gameObject().activeInHierarchy();
}

void Write(Text* label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

void CheckPoint::Start() {
    maxTime = kStartTime;
}

void CheckPoint::OnEnable() {
    passed = false;
}

void CheckPoint::FixedUpdate() {
    GameObject* canvas = Canvas.get();
    auto* loader = canvas ? canvas->GetComponent<levelLoader>() : nullptr;
    if (loader && loader->IsLevelActive && !passed) maxTime -= Time::fixedDeltaTime();

    Text* timeText = TimeText.get();
    if (!Active(timeText)) return;
    if (maxTime > 0) Write(timeText, "Time remaining " + std::to_string(int(maxTime)));
    if (maxTime < 0) {
        Write(timeText, "Time over");
        Write(ObjectFailText.get(), "You could'nt reach in time.");
        Show(HUD.get(), false);
        Show(failDialoug.get(), true);
        Show(pauseBtn.get(), false);
        Time::SetTimeScale(0);
    }
}

void CheckPoint::OnTriggerStay(Collider& other) {
    GameObject& vehicle = other.gameObject();
    if (vehicle.name != kVehicleName || PLAYER_WAITING) return;
    auto* body = vehicle.GetComponent<Rigidbody>();
    if (!body || body->velocity.magnitude() > kCheckInSpeed) return;

    GameObject* player = PlayerCharacter.get();
    auto* stats = player ? player->GetComponent<PlayerStats>() : nullptr;
    if (stats)
        stats->SCORE += 100;
    else
        Debug::LogWarning("CheckPoint: no PlayerStats on PlayerCharacter of \"" +
                          gameObject().Path() + "\"");
    PLAYER_WAITING = true;
    Debug::Log("CheckPoint: checked in at \"" + gameObject().Path() + "\" (" + TYPE + ")");

    if (TYPE == kPickUpPoint) {
        Show(EndPoint.get(), true);
        StartCoroutine(ShowHint("Now Drop the passengers"), "ShowHint");
        if (CheckPointNav* nav = CheckPointNav::Of(player)) nav->CheckPointToTarget = EndPoint;
        StartCoroutine(ShowCase(), "ShowCase");
    } else if (TYPE == kEndPoint) {
        if (stats) stats->SCORE += 100;
        StartCoroutine(ShowCase(), "ShowCase");
    }
    Show(HUD.get(), false);
    Show(pauseBtn.get(), false);
}

Routine CheckPoint::ShowHint(std::string message) {
    i += 1;
    Write(NextObjectiveText.get(), "");
    co_await Wait(kHintBlink);
    Write(NextObjectiveText.get(), message);
    co_await Wait(kHintBlink);
    Write(NextObjectiveText.get(), "");
    if (i < kHints) StartCoroutine(ShowHint("Now Drop the load"), "ShowHint");
}

void CheckPoint::PlaceShowCaseCamera(Transform& camera) {
    int level = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    GameObject* player = PlayerCharacter.get();
    switch (level) {
        case 1:
            // Two fixed views of the base's checkpoints, turned by the Euler angles given.
            if (TYPE == kPickUpPoint) {
                camera.SetPosition({-188, 1.19f, 204});
                camera.SetRotation(Quaternion::Euler(2.4f, 75, -2.4f));
            } else if (TYPE == kEndPoint) {
                camera.SetPosition({111, 3.15f, 76});
                camera.SetRotation(Quaternion::Euler(2.4f, -175, -2.4f));
            }
            break;
        case 2:
        case 3:
            camera.SetPosition(level == 2 ? Vector3{-126, 13, 232} : Vector3{-152, 8.5f, 180});
            if (player) camera.LookAt(player->transform().position());
            break;
        default:
            break;  // other levels keep the camera where the scene put it
    }
}

Routine CheckPoint::ShowCase() {
    Show(PlayerCamera.get(), false);
    GameObject* showCase = ShowCaseCamera.get();
    Show(showCase, true);
    if (showCase) PlaceShowCaseCamera(showCase->transform());
    co_await Wait(kShowCaseSeconds);

    if (TYPE == kEndPoint) {
        Show(completeDialoug.get(), true);
        int seconds = int(kStartTime - maxTime);
        Write(ObjectiveCompleteText.get(),
              "You Completed the OBjective in " + std::to_string(seconds) + " seconds.");
        Debug::Log("CheckPoint: the objective took " + std::to_string(seconds) + " s");
        // The level is done whichever button of the panel the player presses: the next level
        // opens in the menu now, as at the other levels' drop-offs, not only through Next.
        const int level = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
        if (level >= progress::kFirstLevel && level < progress::kLastLevel)
            progress::UnlockLevel(level + 1);
        progress::ReportLevelProgress(progress::kCompleted);
        Time::SetTimeScale(0);
    } else if (TYPE == kPickUpPoint) {
        Show(HUD.get(), true);
        Show(pauseBtn.get(), true);
    }
    Show(PlayerCamera.get(), true);
    Show(ShowCaseCamera.get(), false);
}

CONVOY_COMPONENT(CheckPoint) {
    t.field("passed", &CheckPoint::passed,
            "stops the countdown while set; cleared whenever the checkpoint is switched on");
    t.field("maxTime", &CheckPoint::maxTime, "seconds left (2000 from the start)");
    t.field("pickUpLocation", &CheckPoint::pickUpLocation, "name of the place (not used)");
    t.field("TimeText", &CheckPoint::TimeText, "the countdown label");
    t.field("ObjectiveCompleteText", &CheckPoint::ObjectiveCompleteText,
            "the completion panel's message");
    t.field("ObjectFailText", &CheckPoint::ObjectFailText, "the failure panel's reason");
    t.field("NextObjectiveText", &CheckPoint::NextObjectiveText, "the blinking hint label");
    t.field("HUD", &CheckPoint::HUD, "the driving HUD");
    t.field("PlayerCamera", &CheckPoint::PlayerCamera, "the driving camera");
    t.field("ShowCaseCamera", &CheckPoint::ShowCaseCamera, "the showcase camera (off)");
    t.field("TowVehicle", &CheckPoint::TowVehicle, "not used");
    t.field("pauseBtn", &CheckPoint::pauseBtn, "the pause button");
    t.field("completeDialoug", &CheckPoint::completeDialoug, "the level-complete panel");
    t.field("failDialoug", &CheckPoint::failDialoug, "the level-failed panel");
    t.field("PlayerControlFamily", &CheckPoint::PlayerControlFamily, "not used");
    t.field("Canvas", &CheckPoint::Canvas,
            "carries the levelLoader whose active level runs the countdown");
    t.field("PlayerCharacter", &CheckPoint::PlayerCharacter,
            "the player's vehicle root (PlayerStats, the arrow below it)");
    t.field("PLAYER_WAITING", &CheckPoint::PLAYER_WAITING, "the vehicle has checked in here");
    t.field("TYPE", &CheckPoint::TYPE, "\"PickUpPoint\" or \"EndPoint\"");
    t.field("EndPoint", &CheckPoint::EndPoint, "the end point switched on at the pick-up");
    t.field("defaultCameraPosition", &CheckPoint::defaultCameraPosition, "not used");
    t.field("ObjectiveDone", &CheckPoint::ObjectiveDone, "not used");
    t.field("PassangersSafe", &CheckPoint::PassangersSafe, "not used");
    t.field("i", &CheckPoint::i, "hints started so far");
    t.op("ShowHint", &CheckPoint::ShowHint, "blinks a hint in the next-objective text");
    t.op("ShowCase", &CheckPoint::ShowCase,
         "the five-second view from the showcase camera, then the HUD or the completion");
}

}  // namespace convoy
