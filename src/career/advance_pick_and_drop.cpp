#include "career/advance_pick_and_drop.h"

#include <cctype>

#include "career/advance_ai_character.h"
#include "career/advance_objective_display.h"
#include "career/fares.h"
#include "career/find_another_bus_stop.h"
#include "career/fuel_burner.h"
#include "flow/progress_keys.h"
#include "navigation/check_point_nav.h"
#include "navigation/player_stats.h"
#include "navigation/smooth_follow.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "transport/advance_way_points.h"

namespace convoy {

namespace {
constexpr const char* kPickUp = "PickUp";
constexpr const char* kDropOff = "DropOff";
constexpr int kNoPassengerLevel = 11;
constexpr int kPursuitLevel = 10;
constexpr int kBusWithSecondSkin = 3;
constexpr float kFacingFront = 180;

void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

void Write(Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

AdvanceWayPoints* RouteOf(Transform* t) {
    return t ? t->gameObject().GetComponent<AdvanceWayPoints>() : nullptr;
}

// Opens or closes a panel through its tween (switching it on or off without one).
void TweenPanel(GameObject* panel, bool open) {
    if (!panel) return;
    if (UITween* tween = panel->GetComponent<UITween>())
        open ? tween->Open() : tween->Close();
    else
        panel->SetActive(open);
}

void FaceFlat(Transform& t, const Vector3& point) {
    Vector3 to = point - t.position();
    to.y = 0;
    if (to.sqrMagnitude() > 1e-6f) t.SetRotation(Quaternion::LookRotation(to.normalized()));
}
}  // namespace

std::string AdvancePickAndDrop::Description(int level) {
    switch (level) {
        case 1:
            return "Pick passengers from ";
        case 2:
            return "This time, Pick passengers from 2 different locations, First location ";
        case 3:
            return "Becareful bumping into other things will cause your rating to drop, Pick "
                   "passengers from ";
        case 4:
            return "Let's try level 2 and 3 combined,  Pick passengers from ";
        case 5:
            return "Time to earn some money, The wider the distance the more cash you get, Your "
                   "score is a multipler to your cash, Pick passengers from ";
        case 6:
            return "The more fuel you burn  the less cash you get, Pick passengers from ";
        case 7:
            return "If you drop rating below 0, you'll earn half of the amount you're going to "
                   "earn, Pick passengers from ";
        case 8:
            return "HardCore! If your rating goes below 0 you won't earn a bit, Pick passengers "
                   "from ";
        case 9:
            return "Try it out in two way lanePick passengers from ";
        case 10:
            return "Be on the look out, There's some suspicious driver lurking around, Good "
                   "LuckPick passengers from ";
        default:
            return "";
    }
}

void AdvancePickAndDrop::AddCharge(Text* label, int charge) {
    if (!label) return;
    // The whole number at the start of what the label shows; none reads as 0.
    long total = 0;
    const std::string& shown = label->text;
    size_t i = 0;
    while (i < shown.size() && std::isdigit(static_cast<unsigned char>(shown[i])) && total < 1e9)
        total = total * 10 + (shown[i++] - '0');
    label->SetText(std::to_string(total + charge));
}

Routine AdvancePickAndDrop::ObjectiveMessage(ObjectRef panel, Ref<Text> label,
                                             std::string message) {
    TweenPanel(panel.get(), true);
    Write(label.get(), "");
    Write(label.get(), message);
    co_await Wait(kMessageSeconds);
    TweenPanel(panel.get(), false);
}

PlayerStats* AdvancePickAndDrop::Stats() const {
    GameObject* player = PlayerCharacter.get();
    return player ? player->GetComponent<PlayerStats>() : nullptr;
}

Behaviour* AdvancePickAndDrop::Host() {
    GameObject* global = GlobalControl.get();
    if (auto* finder = global ? global->GetComponent<FindAnotherBusStop>() : nullptr)
        if (finder->gameObject().activeInHierarchy()) return finder;
    return this;
}

void AdvancePickAndDrop::SyncTag() {
    if ((TYPE == kPickUp || TYPE == kDropOff) && gameObject().tag != TYPE) gameObject().tag = TYPE;
}

void AdvancePickAndDrop::PointArrowAt(GameObject* target) {
    if (CheckPointNav* nav = CheckPointNav::Of(PlayerCharacter.get()))
        nav->CheckPointToTarget = target;
    else
        Debug::LogWarning("AdvancePickAndDrop: no CheckPointNav below PlayerCharacter of \"" +
                          gameObject().Path() + "\"");
}

void AdvancePickAndDrop::SetCameraAngle(float angle) {
    Camera* cam = PlayerCamera.get();
    SmoothFollow* follow = cam ? cam->gameObject().GetComponent<SmoothFollow>() : nullptr;
    if (follow)
        follow->angle = angle;
    else
        Debug::LogWarning("AdvancePickAndDrop: PlayerCamera has no SmoothFollow");
}

void AdvancePickAndDrop::SwitchColliders(bool on) {
    for (const Ref<Collider>& c : PlayerColliders) {
        if (!c) continue;
        if (Collider* first = c->gameObject().GetComponentInChildren<Collider>(true))
            first->SetEnabled(on);
    }
}

void AdvancePickAndDrop::ShowSkin(bool on) {
    bool second = PlayerPrefs::GetInt(progress::kSkin, 0) == kBusWithSecondSkin;
    Show((second ? Skin2 : Skin1).get(), on);
}

void AdvancePickAndDrop::Start() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    SyncTag();
    GameObject* player = PlayerCharacter.get();
    if (player) {
        rb = player->GetComponent<Rigidbody>();
        PlayerPosition = player->transform().position();
    } else {
        Debug::LogWarning("AdvancePickAndDrop: PlayerCharacter not set on \"" +
                          gameObject().Path() + "\"");
    }
    Passengers = int(AI_Passenger.size());
    maxTime = kStartTime;

    if (LevelNumber >= 2 && LevelNumber != 4) {
        GameObject* global = GlobalControl.get();
        if (auto* finder = global ? global->GetComponent<FindAnotherBusStop>() : nullptr)
            finder->StartLocation = &gameObject();
        else
            Debug::LogWarning("AdvancePickAndDrop: no FindAnotherBusStop on GlobalControl");
    }
    if (TYPE == kPickUp) {
        if (LevelNumber != kNoPassengerLevel) SpawnRow();
        if (Text* family = ObjectiveFamilyText.get()) {
            Show(&family->gameObject(), true);
            std::string description = Description(LevelNumber);
            if (!description.empty()) {
                if (auto* display = family->gameObject().GetComponent<AdvanceObjectiveDisplay>())
                    display->CreateAnim(description + locationName);
                else
                    Debug::LogWarning(
                        "AdvancePickAndDrop: ObjectiveFamilyText has no "
                        "AdvanceObjectiveDisplay");
            }
        }
    }
    PointArrowAt(&gameObject());
    Debug::Log("AdvancePickAndDrop: \"" + locationName + "\" (" + TYPE + ", level " +
               std::to_string(LevelNumber) + ") is on");
}

void AdvancePickAndDrop::SpawnRow() {
    Transform* stopPoint = BusStopPoint.get();
    if (!stopPoint) {
        Debug::LogWarning("AdvancePickAndDrop: BusStopPoint not set on \"" + gameObject().Path() +
                          "\"");
        return;
    }
    const Vector3 head = stopPoint->position();
    for (size_t i = 0; i < AI_Passenger.size(); ++i) {
        GameObject* tmpl = AI_Passenger[i].get();
        if (!tmpl) {
            Debug::LogWarning("AdvancePickAndDrop: passenger template " + std::to_string(i) +
                              " missing at \"" + gameObject().Path() + "\"");
            continue;
        }
        Vector3 at = head + Vector3::forward() * float(i);
        GameObject* p = Instantiate(tmpl, at, Quaternion::identity());
        p->name = tmpl->name + " " + std::to_string(i + 1);
        AI_Passenger[i] = p;
        if (!p->activeSelf()) p->SetActive(true);
        auto* walker = p->GetComponent<AdvanceAICharacter>();
        if (!walker) {
            Debug::LogWarning("AdvancePickAndDrop: passenger \"" + p->name +
                              "\" has no AdvanceAICharacter");
            continue;
        }
        walker->CharacterType = "Passenger";
        walker->AICharacterBusStop = &gameObject();
        walker->NextPoint = BusEntryPoint;
        walker->AllowedToWalk = false;
        walker->HasReached = false;
        walker->KeepLookingAtPoint = true;
    }
}

void AdvancePickAndDrop::FixedUpdate() {
    SyncTag();
    GameObject* announcement = CurrentObjectiveFamily.get();
    if (!(announcement && announcement->activeInHierarchy()) && !passed) {
        maxTime -= float(Time::fixedDeltaTime());
        if (maxTime > 0) Write(TimeText.get(), std::to_string(int(maxTime)));
        if (maxTime < 0 && !failed_) {
            failed_ = true;
            Write(TimeText.get(), "Time over");
            Write(ObjectiveFailText.get(), "You could'nt reach in time.");
            Show(HUD.get(), false);
            Show(FailFamily.get(), true);
            Show(PauseBtn.get(), false);
            Time::SetTimeScale(0);
        }
    }
    if (maxTime > 0 && passed) Write(TimeText.get(), "Done");
}

void AdvancePickAndDrop::OnTriggerStay(Collider& other) {
    if (!other.CompareTag("Player") || checkedIn) return;
    Rigidbody* body = rb.get();
    if (!body || body->velocity.magnitude() > kCheckInSpeed) return;

    SwitchColliders(false);
    body->isKinematic = true;
    body->velocity = Vector3::zero();
    checkedIn = true;
    ShowSkin(true);
    Debug::Log("AdvancePickAndDrop: checked in at \"" + locationName + "\" (" + TYPE + ", level " +
               std::to_string(LevelNumber) + ")");

    if (TYPE == kPickUp) {
        if (LevelNumber >= fares::kPaidFromLevel) {
            float distance = Vector3::Distance(transform().position(), PlayerPosition);
            StandardCharges = fares::StandardCharge(distance);
            if (PlayerStats* stats = Stats()) {
                stats->amountPaidFromLastStop = StandardCharges;
                stats->currency += StandardCharges;
            }
            AddCharge(ChargesText.get(), StandardCharges);
            Debug::Log("AdvancePickAndDrop: " + std::to_string(int(distance)) +
                       " m from where the bus started for it: the pick-up charges " +
                       std::to_string(StandardCharges));
        }
        if (AdvanceWayPoints* door = RouteOf(BusInPoint.get())) door->nextPoint = nullptr;
        StartCoroutine(BoardPassengers(), "BoardPassengers");
    } else if (TYPE == kDropOff) {
        StartCoroutine(DropPassengers(), "DropPassengers");
    }
    passed = true;
}

void AdvancePickAndDrop::SendToDoor(GameObject* passenger) {
    auto* walker = passenger ? passenger->GetComponent<AdvanceAICharacter>() : nullptr;
    if (!walker) return;
    walker->NextPoint = BusInPoint;
    walker->AllowedToWalk = true;
}

void AdvancePickAndDrop::SendFromDoor(GameObject* passenger) {
    Transform* stopPoint = BusStopPoint.get();
    int points = stopPoint ? stopPoint->childCount() : 0;
    MoveAwayPoint = points > 0 ? Random::Range(0, points) : 0;
    if (!passenger->activeSelf()) passenger->SetActive(true);
    if (points > 0)
        FaceFlat(passenger->transform(), stopPoint->GetChild(MoveAwayPoint)->position());
    auto* walker = passenger->GetComponent<AdvanceAICharacter>();
    if (!walker) {
        Debug::LogWarning("AdvancePickAndDrop: passenger \"" + passenger->name +
                          "\" has no AdvanceAICharacter");
        return;
    }
    walker->CharacterType = "Passenger";
    walker->NextPoint = StopPoint2;
    walker->HasReached = false;
    walker->KeepLookingAtPoint = true;
    walker->AllowedToWalk = true;
}

Routine AdvancePickAndDrop::BoardPassengers() {
    if (LevelNumber == kNoPassengerLevel) co_return;
    if (Rigidbody* body = rb.get()) {
        body->isKinematic = true;
        body->constraints = RigidbodyConstraints::FreezeAll;
    }
    if (Camera* cam = PlayerCamera.get())
        UserCameraSettings = cam->gameObject().GetComponent<SmoothFollow>();
    SetCameraAngle(kFacingFront);
    if (AdvanceWayPoints* entry = RouteOf(BusEntryPoint.get())) {
        entry->RandomPoints = false;
        entry->nextPoint = RouteOf(BusInPoint.get());
    }
    // A copy: the passengers remove themselves from the scene while others are still sent.
    std::vector<ObjectRef> row = AI_Passenger;
    for (ObjectRef& p : row) {
        SendToDoor(p.get());
        co_await Wait(kPassengerGap);
        if (PlayerStats* stats = Stats()) {
            stats->TotalPassangers += 1;
            stats->SCORE += 100;
            stats->Rating += 5;
            Write(Passanger.get(), std::to_string(stats->TotalPassangers));
        }
    }
    StartCoroutine(WaitForPassengers(), "WaitForPassengers");
}

Routine AdvancePickAndDrop::WaitForPassengers() {
    while (Passengers != 0) co_await Wait(kPassengerGap);
    SwitchColliders(true);
    ShowSkin(false);
    GameObject* drop = DropOffPoint.get();
    if (LevelNumber < 2 || LevelNumber == 3) {
        Show(drop, true);
        std::string name;
        if (drop && drop->transform().childCount() > 1)
            if (auto* next =
                    drop->transform().GetChild(1)->gameObject().GetComponent<AdvancePickAndDrop>())
                name = next->locationName;
        Host()->StartCoroutine(ObjectiveMessage(DisplayAnimatedObjectiveFamily,
                                                DisplayObjectiveText, "Drop Passengers " + name),
                               "ObjectiveMessage");
        PointArrowAt(drop);
    } else {
        TweenPanel(FindBusStopPanel.get(), true);
        Show(HUD.get(), false);
        Show(PauseBtn.get(), false);
        // The panel asks the player where to go next; the game stands still meanwhile.
        Host()->StartCoroutine(
            [](double delay) -> Routine {
                co_await Wait(delay);
                Time::SetTimeScale(0);
            }(kPauseDelay),
            "PauseForNextStop");
    }
    if (Rigidbody* body = rb.get()) {
        body->isKinematic = false;
        body->constraints = RigidbodyConstraints::None;
    }
    SetCameraAngle(0);
    Debug::Log("AdvancePickAndDrop: everyone from \"" + locationName + "\" is on board");
    if (Transform* group = transform().parent()) group->gameObject().SetActive(false);
}

Routine AdvancePickAndDrop::DropPassengers() {
    if (LevelNumber == kPursuitLevel)
        if (GameObject* car = AIEnemyCar.get())
            if (auto* agent = car->GetComponent<NavMeshAgent>()) agent->isStopped = true;
    PlayerStats* stats = Stats();
    if (stats) {
        const int charges = stats->currency;
        const int bonus =
            LevelNumber >= fares::kPaidFromLevel ? fares::ScoreBonus(stats->SCORE) : 0;
        GameObject* player = PlayerCharacter.get();
        auto* burner = player ? player->GetComponent<FuelBurner>() : nullptr;
        const int burnt = burner ? burner->Burnt() : 0;
        stats->currency = fares::Payout(LevelNumber, charges + bonus, burnt, stats->Rating);
        PlayerPrefs::SetInt(progress::kCash,
                            PlayerPrefs::GetInt(progress::kCash, 0) + stats->currency);
        Debug::Log("AdvancePickAndDrop: the delivery pays " + std::to_string(stats->currency) +
                   " (charges " + std::to_string(charges) + ", score " +
                   std::to_string(stats->SCORE) + " bonus " + std::to_string(bonus) +
                   ", fuel burnt " + std::to_string(burnt) + ", rating " +
                   std::to_string(stats->Rating) + ")");
    } else {
        Debug::LogWarning("AdvancePickAndDrop: no PlayerStats on PlayerCharacter of \"" +
                          gameObject().Path() + "\"");
    }
    SetCameraAngle(kFacingFront);

    int n = stats ? stats->TotalPassangers : 0;
    Transform* door = BusInPoint.get();
    for (int i = 0; i < n && !AI_Passenger.empty(); ++i) {
        GameObject* tmpl = AI_Passenger[size_t(Random::Range(0, int(AI_Passenger.size())))].get();
        if (tmpl && door) {
            GameObject* p = Instantiate(tmpl, door->position(), Quaternion::identity());
            p->name = tmpl->name + " leaving " + std::to_string(i + 1);
            SendFromDoor(p);
        }
        co_await Wait(kPassengerGap);
        if ((stats = Stats())) {
            stats->TotalPassangers -= 1;
            stats->Rating += 5;
            stats->SCORE += 100;
            Write(Passanger.get(), std::to_string(stats->TotalPassangers));
        }
    }
    // The bus is let go once the last of them has had time to step clear of it, with its
    // colliders back: a person still beside (or under) a bus that starts moving is run over.
    co_await Wait(kLeaveSeconds);
    SwitchColliders(true);
    if (Rigidbody* body = rb.get(); body && checkedIn && body->isKinematic)
        body->isKinematic = false;
    SetCameraAngle(0);
    Show(ObjectiveClearedFamily.get(), true);
    Show(PauseBtn.get(), false);
    Show(HUD.get(), false);
    progress::UnlockLevel(SceneManager::GetActiveScene().buildIndex + 1);
    Debug::Log("AdvancePickAndDrop: level " + std::to_string(LevelNumber) + " complete at \"" +
               locationName + "\"");
    Time::SetTimeScale(0);
}

CONVOY_COMPONENT(AdvancePickAndDrop) {
    t.field("TYPE", &AdvancePickAndDrop::TYPE,
            "\"PickUp\" or \"DropOff\" (the volume's tag follows); anything else only checks in");
    t.field("locationName", &AdvancePickAndDrop::locationName,
            "the stop's name in the objective texts");
    t.field("AI_Passenger", &AdvancePickAndDrop::AI_Passenger,
            "passenger templates (a pick-up replaces them with the passengers made from them)");
    t.field("BusStopPoint", &AdvancePickAndDrop::BusStopPoint,
            "pick-up: head of the row (it runs 1 m apart along +z); drop-off: its children are "
            "where leaving passengers look");
    t.field("BusEntryPoint", &AdvancePickAndDrop::BusEntryPoint,
            "route point (AdvanceWayPoints) a waiting passenger first heads for");
    t.field("LookAtPoint", &AdvancePickAndDrop::LookAtPoint, "not used");
    t.field("BusInPoint", &AdvancePickAndDrop::BusInPoint,
            "the bus's door (AdvanceWayPoints): boarding ends there, leaving passengers appear "
            "there");
    t.field("PlayerCharacter", &AdvancePickAndDrop::PlayerCharacter,
            "the bus's root (Rigidbody, PlayerStats, FuelBurner, a CheckPointNav below)");
    t.field("DisplayAnimatedObjectiveFamily", &AdvancePickAndDrop::DisplayAnimatedObjectiveFamily,
            "the short objective-message panel (UITween)");
    t.field("DropOffPoint", &AdvancePickAndDrop::DropOffPoint,
            "the group of the drop-off that follows this pick-up");
    t.field("ObjectiveClearedFamily", &AdvancePickAndDrop::ObjectiveClearedFamily,
            "the level-complete panel");
    t.field("CurrentObjectiveFamily", &AdvancePickAndDrop::CurrentObjectiveFamily,
            "the objective announcement panel; the countdown waits while it shows");
    t.field("HUD", &AdvancePickAndDrop::HUD, "the driving HUD");
    t.field("PauseBtn", &AdvancePickAndDrop::PauseBtn, "the pause button");
    t.field("FailFamily", &AdvancePickAndDrop::FailFamily, "the level-failed panel");
    t.field("Canvas", &AdvancePickAndDrop::Canvas, "not used");
    t.field("StatsPanelFamily", &AdvancePickAndDrop::StatsPanelFamily, "not used");
    t.field("ControlsPanelFamily", &AdvancePickAndDrop::ControlsPanelFamily, "not used");
    t.field("GlobalControl", &AdvancePickAndDrop::GlobalControl,
            "carries FindAnotherBusStop (told where the last stop was; runs the stop's message "
            "and pause)");
    t.field("FindBusStopPanel", &AdvancePickAndDrop::FindBusStopPanel,
            "the choose-your-next-stop panel (UITween)");
    t.field("BusStand", &AdvancePickAndDrop::BusStand, "not used");
    t.field("DisplayObjectiveText", &AdvancePickAndDrop::DisplayObjectiveText,
            "text of the short objective message");
    t.field("ObjectiveFamilyText", &AdvancePickAndDrop::ObjectiveFamilyText,
            "the description label (AdvanceObjectiveDisplay) of the objective panel");
    t.field("TimeText", &AdvancePickAndDrop::TimeText, "the countdown read-out");
    t.field("ObjectiveFailText", &AdvancePickAndDrop::ObjectiveFailText,
            "the failure panel's reason");
    t.field("CurrencyPanelText", &AdvancePickAndDrop::CurrencyPanelText, "not used");
    t.field("Passanger", &AdvancePickAndDrop::Passanger, "passengers on board read-out");
    t.field("ChargesText", &AdvancePickAndDrop::ChargesText,
            "the level's running total of charges");
    t.field("PlayerColliders", &AdvancePickAndDrop::PlayerColliders,
            "the bus's colliders, off while passengers get on or off");
    t.field("checkedIn", &AdvancePickAndDrop::checkedIn, "the bus has checked in here");
    t.field("PlayerCamera", &AdvancePickAndDrop::PlayerCamera,
            "the driving camera (SmoothFollow): turned to the bus's front while people move");
    t.field("rb", &AdvancePickAndDrop::rb, "the bus's rigid body, taken when the stop starts");
    t.field("maxTime", &AdvancePickAndDrop::maxTime, "seconds left (10000 from the start)");
    t.field("LoopTime", &AdvancePickAndDrop::LoopTime, "not used");
    t.field("passed", &AdvancePickAndDrop::passed, "checked in: the countdown is over");
    t.field("IsLevelActive", &AdvancePickAndDrop::IsLevelActive, "not used");
    t.field("MoveAwayPoint", &AdvancePickAndDrop::MoveAwayPoint,
            "child of BusStopPoint the last leaving passenger looks at");
    t.field("Door1", &AdvancePickAndDrop::Door1, "not used");
    t.field("Doo2", &AdvancePickAndDrop::Doo2, "not used");
    t.field("StopPoint2", &AdvancePickAndDrop::StopPoint2,
            "route point a leaving passenger first walks to");
    t.field("Skin1", &AdvancePickAndDrop::Skin1,
            "seated passengers shown from check-in (any bus but bus 3)");
    t.field("Skin2", &AdvancePickAndDrop::Skin2, "seated passengers shown from check-in (bus 3)");
    t.field("CurrencyPanel", &AdvancePickAndDrop::CurrencyPanel, "not used");
    t.field("AIEnemyCar", &AdvancePickAndDrop::AIEnemyCar,
            "level 10's pursuing car (NavMeshAgent), stopped at the drop-off");
    t.field("StandardCharges", &AdvancePickAndDrop::StandardCharges,
            "the charge of this pick-up (from level 5, by distance)");
    t.field("PlayerCharges", &AdvancePickAndDrop::PlayerCharges, "not used");
    t.field("amountPaid", &AdvancePickAndDrop::amountPaid, "not used");
    t.field("LevelNumber", &AdvancePickAndDrop::LevelNumber,
            "\"LevelNumber\", read when the stop starts");
    t.field("PlayerPosition", &AdvancePickAndDrop::PlayerPosition,
            "where the bus stood when the stop started");
    t.field("CameraDistance", &AdvancePickAndDrop::CameraDistance, "not used");
    t.field("Passengers", &AdvancePickAndDrop::Passengers,
            "passengers of this pick-up not yet on board");
    t.field("UserCameraSettings", &AdvancePickAndDrop::UserCameraSettings,
            "the follow camera, taken when boarding starts");
    t.field("colliders", &AdvancePickAndDrop::colliders, "not used");
    t.op("BoardPassengers", &AdvancePickAndDrop::BoardPassengers,
         "sends the waiting passengers to the door one second apart");
    t.op("WaitForPassengers", &AdvancePickAndDrop::WaitForPassengers,
         "waits until all are on board, then releases the bus and moves the level on");
    t.op("DropPassengers", &AdvancePickAndDrop::DropPassengers,
         "pays the delivery, lets the passengers off and completes the level");
}

}  // namespace convoy
