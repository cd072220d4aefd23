#include "transport/orvo_pick_and_drop.h"

#include <cstdio>

#include "ads/ads_manager.h"
#include "flow/progress_keys.h"
#include "navigation/check_point_nav.h"
#include "navigation/player_stats.h"
#include "navigation/smooth_follow.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/graphics/camera.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui_tween.h"
#include "platform/vehicle/vehicle.h"
#include "transport/advance_way_points.h"
#include "transport/test_soldier.h"
#include "transport/vehicle_audio.h"

namespace convoy {

namespace {
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}

constexpr const char* kPickUp = "PickUp";
constexpr const char* kDropOff = "DropOff";
constexpr int kNoPassengerLevel = 11;  // career level whose pick-up only points on
constexpr int kGeneralLevel = 4;
constexpr int kContinuationScene = 2;   // level 2's drop-off goes on foot there
constexpr double kBoardingGap = 1.0;    // seconds between two passengers setting off
constexpr double kBoardingCheck = 1.0;  // seconds between two checks of the count
// Degrees for the follow camera's angle; 0 is the usual view from behind.
constexpr float kFacingFront = 180.0f;

// Null for an unset transform as well as for one without the component, so callers make one test.
AdvanceWayPoints* RouteOf(Transform* t) {
    return t ? t->gameObject().GetComponent<AdvanceWayPoints>() : nullptr;
}
}  // namespace

void OrvoPickAndDrop::Awake() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    // Without a PlayerCharacter the body set in the scene is kept. If rb ends up null, the stop
    // never checks a vehicle in.
    if (GameObject* player = PlayerCharacter.get()) rb = player->GetComponent<Rigidbody>();
    // Counted before the return below, so a drop-off also starts with the length of its own list.
    Passengers = int(AI_Passenger.size());
    if (TYPE != kPickUp || LevelNumber == kNoPassengerLevel) return;

    Transform* stopPoint = BusStopPoint.get();
    if (!stopPoint) {
        Debug::LogWarning("OrvoPickAndDrop: BusStopPoint not set on \"" + gameObject().Path() +
                          "\"");
        return;
    }
    Vector3 head = stopPoint->position();
    for (size_t i = 0; i < AI_Passenger.size(); ++i) {
        GameObject* tmpl = AI_Passenger[i].get();
        if (!tmpl) {
            Debug::LogWarning("OrvoPickAndDrop: passenger template " + std::to_string(i) +
                              " missing");
            continue;
        }
        GameObject* p = Instantiate(tmpl, head, Quaternion::identity());
        // The new character takes the template's place in the list, so SendPassangers later sends
        // those standing in the scene and not the templates.
        AI_Passenger[i] = p;
        p->name = tmpl->name + " " + std::to_string(i + 1);
        // The first passenger stands at the head itself; the third, with i = 2, stands two units
        // along world z from it.
        p->transform().SetPosition(head + Vector3::forward() * float(i));
        SetupPassenger(p);
    }
    if (LevelNumber == kGeneralLevel) {
        // The general is not in the list but leaves through the same count: with three listed
        // passengers it becomes 4, and boarding ends after the fourth has subtracted himself.
        Passengers += 1;
        if (GameObject* tmpl = AiGeneral.get()) {
            GameObject* general = Instantiate(tmpl, head, Quaternion::identity());
            AiGeneral = general;
            SetupPassenger(general);
        } else {
            Debug::LogWarning("OrvoPickAndDrop: AiGeneral not set on \"" + gameObject().Path() +
                              "\"");
        }
    }
}

// Gives a new character what its later walk needs: the first route point, and a link to this stop
// so that it can lower this stop's count on boarding. Nobody sets off here; walkToPoint starts
// that.
void OrvoPickAndDrop::SetupPassenger(GameObject* p) {
    // Templates sit switched off in the scene; the passengers made from them stand and act.
    if (!p->activeSelf()) p->SetActive(true);
    auto* s = p->GetComponent<testSoldier>();
    if (!s) {
        Debug::LogWarning("OrvoPickAndDrop: passenger \"" + p->name + "\" has no testSoldier");
        return;
    }
    s->MoveToPoint = BusEntryPoint;
    // A request, not a state: the character takes it in its own physics step and switches the walk
    // animation off after a random delay.
    s->stand = true;
    s->BusStop = &transform();
    s->Role = "Passenger";
}

// The arrow is looked up until it is found and then kept, so a failed search is simply repeated at
// the next call.
void OrvoPickAndDrop::PointArrowAt(GameObject* target) {
    if (!nav_) nav_ = CheckPointNav::Of(PlayerCharacter.get());
    if (CheckPointNav* nav = nav_.get()) nav->CheckPointToTarget = target;
}

void OrvoPickAndDrop::SetCameraAngle(float angle) {
    Camera* cam = PlayerCamera.get();
    SmoothFollow* follow = cam ? cam->gameObject().GetComponent<SmoothFollow>() : nullptr;
    if (follow) {
        follow->angle = angle;
        Debug::Log(
            angle == 0
                ? "OrvoPickAndDrop: the driving camera goes back behind the vehicle (angle 0)"
                : "OrvoPickAndDrop: the driving camera turns to the vehicle's front (angle 180)");
    } else
        Debug::LogWarning("OrvoPickAndDrop: PlayerCamera has no SmoothFollow");
}

// The canvas is searched by its name at each call, so renaming it in the scene breaks this link.
// Failure gives a warning and the stop's sequence goes on.
void OrvoPickAndDrop::ResetControls() {
    GameObject* canvas = GameObject::Find("Canvas");
    MobileInput* input = canvas ? canvas->GetComponent<MobileInput>() : nullptr;
    if (input)
        input->Reset();
    else
        Debug::LogWarning("OrvoPickAndDrop: no MobileInput on \"Canvas\"");
}

void OrvoPickAndDrop::FixedUpdate() {
    PointArrowAt(&gameObject());
}

void OrvoPickAndDrop::OnTriggerStay(Collider& other) {
    if (!other.CompareTag("Player")) return;
    Rigidbody* body = rb.get();
    if (!body || checkedIn) return;
    if (body->velocity.magnitude() > kCheckInSpeed) return;

    Debug::Log("OrvoPickAndDrop: checked in at \"" + gameObject().Path() + "\" (" + TYPE +
               ", level " + std::to_string(LevelNumber) + ") at " +
               Num(body->velocity.magnitude()) + " m/s");
    TurnOffColliders(PlayerColliders, false);
    body->isKinematic = true;
    body->velocity = Vector3::zero();
    checkedIn = true;

    if (TYPE == kPickUp) {
        VehicleAudio::Door(PlayerCharacter.get(), true);
        if (GameObject* hud = HUD.get()) hud->SetActive(false);
        if (GameObject* dummy = DummyPassenger.get()) dummy->SetActive(true);
        if (AdvanceWayPoints* in = RouteOf(BusInPoint.get())) in->nextPoint = nullptr;
        ResetControls();
        StartCoroutine("SendPassangers");
    } else if (TYPE == kDropOff) {
        VehicleAudio::Door(PlayerCharacter.get(), true);
        ResetControls();
        if (Component* chat = ChatUnderWay()) {
            StartCoroutine(DropOffAfterChat(chat), "DropOffAfterChat");
        } else {
            DropOff();
        }
    }
}

Component* OrvoPickAndDrop::ChatUnderWay() const {
    GameObject* canva = Canva.get();
    Component* script = canva ? canva->GetComponent("Level_1_Struct") : nullptr;
    Data playing;
    if (!script || !canva->activeInHierarchy() ||
        !Registry::GetField(*script, "chatPlaying", &playing) || !playing.IsBool() ||
        !playing.AsBool())
        return nullptr;
    return script;
}

Routine OrvoPickAndDrop::DropOffAfterChat(Component* chat) {
    // The passengers get off once they have had their say: the vehicle stays held here, the
    // rest of the chat comes at reading pace and the dialogue's Next hurries it on.
    Debug::Log("OrvoPickAndDrop: at \"" + gameObject().Path() +
               "\" the passengers finish their chat before they get off");
    std::string error;
    if (!Registry::Call(*chat, "HurryChat", OpArg{}, &error))
        Debug::LogWarning("OrvoPickAndDrop: " + error);
    Ref<Component> script = chat;
    co_await Until([this, script] { return !script || !ChatUnderWay(); });
    DropOff();
}

// Shared ending of the levels that finish at a drop-off. The frozen constraints come on top of the
// kinematic hold from check-in, and nothing here lifts either. A request to animate falls back to
// plainly switching the panel on when it has no UITween.
void OrvoPickAndDrop::CompleteLevel(int unlockLevel, bool animatePanel) {
    if (Rigidbody* body = rb.get()) body->constraints = RigidbodyConstraints::FreezeAll;
    // Done before the panel is used, so the next level is unlocked even if the panel is unset.
    progress::UnlockLevel(unlockLevel);
    GameObject* panel = CompleteObjectivePanel.get();
    Ads::Banner(AdPlacement::OnSuccess);
    Ads::Banner(AdPlacement::OnSuccess);
    if (panel) {
        UITween* tween = animatePanel ? panel->GetComponent<UITween>() : nullptr;
        // The tween switches the panel on itself and animates it in from closed.
        if (tween)
            tween->Open();
        else
            panel->SetActive(true);
    } else {
        Debug::LogWarning("OrvoPickAndDrop: CompleteObjectivePanel not set");
    }
}

void OrvoPickAndDrop::DropOff() {
    // Level 0, the value read when none is stored, ends like level 1 and unlocks level 2.
    if (LevelNumber <= 1) {
        CompleteLevel(2, true);
        if (GameObject* controls = ControlsPanelFamily.get()) controls->SetActive(false);
        progress::ReportLevelProgress(progress::kCompleted);
    } else if (LevelNumber == 2) {
        // The loading panel goes on before the scene change is asked for. This branch unlocks
        // nothing and reports no progress, as the level carries on in the next scene.
        if (GameObject* loading = LoadingScreen.get()) loading->SetActive(true);
        SceneManager::LoadScene(kContinuationScene);
    } else if (LevelNumber == 4) {
        CompleteLevel(5, true);
        progress::ReportLevelProgress(progress::kCompleted);
    } else if (LevelNumber == 5) {
        // Here the panel is switched on directly, even if it carries a tween.
        CompleteLevel(6, false);
        progress::ReportLevelProgress(progress::kCompleted);
    }
    // Any other level: the vehicle stays held; the level's own scripts go on from here.
}

// Works in both directions: false at check-in, true when PassengersIn releases the vehicle. What
// is switched is the first collider found on an entry's object or below it, so an entry stands for
// its object rather than for one exact collider. Unset entries are skipped.
void OrvoPickAndDrop::TurnOffColliders(const std::vector<Ref<Collider>>& col, bool Switch) {
    for (const Ref<Collider>& c : col) {
        if (!c) continue;
        if (Collider* first = c->gameObject().GetComponentInChildren<Collider>(true))
            first->SetEnabled(Switch);
    }
}

// Only sets flags; the character moves by itself in its own physics steps, to the door first and
// then along the route. A null, or a character without a testSoldier, is ignored.
void OrvoPickAndDrop::walkToPoint(GameObject* Character) {
    auto* s = Character ? Character->GetComponent<testSoldier>() : nullptr;
    if (!s) return;
    s->MoveToSpecialPoint = true;
    s->MoveToPoint = BusEntryPoint;
    s->walk = true;
}

Routine OrvoPickAndDrop::SendPassangers() {
    if (LevelNumber == kNoPassengerLevel) {
        PointArrowAt(DropOffPoint.get());
        co_return;
    }
    // Repeats the hold made at check-in and adds the constraints. As the coroutine is also
    // registered as an operation, the vehicle is held as well when boarding is started that way.
    if (Rigidbody* body = rb.get()) {
        body->isKinematic = true;
        body->constraints = RigidbodyConstraints::FreezeAll;
    }
    SetCameraAngle(kFacingFront);
    if (AdvanceWayPoints* entry = RouteOf(BusEntryPoint.get())) {
        entry->RandomPoints = false;
        // Joins the two points into one route: whoever reaches the door is sent on to the point
        // inside. With no BusInPoint the link is null and the door itself becomes the end of the
        // route.
        entry->nextPoint = RouteOf(BusInPoint.get());
    } else {
        Debug::LogWarning("OrvoPickAndDrop: BusEntryPoint has no AdvanceWayPoints");
    }

    // A copy: the list is the stop's, and a passenger removes itself while others are still sent.
    std::vector<ObjectRef> row = AI_Passenger;
    int sent = 0;
    for (ObjectRef& p : row) {
        walkToPoint(p.get());
        Debug::Log("OrvoPickAndDrop: passenger " + std::to_string(++sent) + " of " +
                   std::to_string(row.size()) + " sets off for the vehicle");
        // The wait follows each passenger, the last one too. Four passengers set off at about 0,
        // 1, 2 and 3 seconds, and the general or the check of the count comes at about 4.
        co_await Wait(kBoardingGap);
        if (GameObject* player = PlayerCharacter.get())
            if (auto* stats = player->GetComponent<PlayerStats>()) stats->TotalPassangers += 1;
    }
    if (LevelNumber == kGeneralLevel) {
        walkToPoint(AiGeneral.get());
        Debug::Log("OrvoPickAndDrop: the general sets off for the vehicle");
        if (GameObject* player = PlayerCharacter.get())
            if (auto* stats = player->GetComponent<PlayerStats>()) stats->TotalPassangers += 1;
    }
    // Started after everyone has been sent. Early passengers may have boarded by then and lowered
    // the count already, so the wait can be short or even none.
    StartCoroutine("PassengersIn");
    PointArrowAt(DropOffPoint.get());
}

Routine OrvoPickAndDrop::PassengersIn() {
    while (Passengers != 0) co_await Wait(kBoardingCheck);
    Debug::Log("OrvoPickAndDrop: boarding at \"" + gameObject().Path() +
               "\" is over; the vehicle is released");
    GameObject* player = PlayerCharacter.get();
    if (auto* stats = player ? player->GetComponent<PlayerStats>() : nullptr)
        stats->TotalPassangers -= int(AI_Passenger.size());
    TurnOffColliders(PlayerColliders, true);
    VehicleAudio::Door(player, false);
    if (GameObject* drop = DropOffPoint.get()) drop->SetActive(true);
    PointArrowAt(DropOffPoint.get());
    if (Rigidbody* body = rb.get()) body->isKinematic = false;
    if (GameObject* hud = HUD.get()) hud->SetActive(true);
    if (Rigidbody* body = rb.get()) body->constraints = RigidbodyConstraints::None;
    ResetControls();
    SetCameraAngle(0.0f);
    if (GameObject* canva = Canva.get()) {
        Component* script = canva->GetComponent("Level_1_Struct");
        std::string error;
        if (!script)
            Debug::LogWarning("OrvoPickAndDrop: no Level_1_Struct on \"" + canva->Path() + "\"");
        else if (!Registry::SetField(*script, "Picked", Data(true), &error))
            Debug::LogWarning("OrvoPickAndDrop: " + error);
    }
    gameObject().SetActive(false);
}

CONVOY_COMPONENT(OrvoPickAndDrop) {
    t.field("TYPE", &OrvoPickAndDrop::TYPE,
            "\"PickUp\" or \"DropOff\"; anything else only holds the vehicle");
    t.field("AI_Passenger", &OrvoPickAndDrop::AI_Passenger,
            "passenger templates (replaced by the passengers made from them)");
    t.field("BusStopPoint", &OrvoPickAndDrop::BusStopPoint,
            "head of the passengers' row (the row runs along +z, 1 unit apart)");
    t.field("BusEntryPoint", &OrvoPickAndDrop::BusEntryPoint,
            "the vehicle's door: first boarding route point (AdvanceWayPoints)");
    t.field("BusInPoint", &OrvoPickAndDrop::BusInPoint,
            "inside the vehicle: last boarding route point (AdvanceWayPoints)");
    t.field("PlayerCharacter", &OrvoPickAndDrop::PlayerCharacter,
            "the player's vehicle root (Rigidbody, PlayerStats, a CheckPointNav below)");
    t.field("DropOffPoint", &OrvoPickAndDrop::DropOffPoint,
            "the drop-off stop that follows; off until boarding ends");
    t.field("AiGeneral", &OrvoPickAndDrop::AiGeneral,
            "level 4: template of the general, one extra passenger");
    t.field("HUD", &OrvoPickAndDrop::HUD, "the driving HUD, hidden while passengers board");
    t.field("Canva", &OrvoPickAndDrop::Canva,
            "holds the level script Level_1_Struct (told Picked)");
    t.field("ControlsPanelFamily", &OrvoPickAndDrop::ControlsPanelFamily,
            "the on-screen driving controls");
    t.field("PlayerColliders", &OrvoPickAndDrop::PlayerColliders,
            "the vehicle's colliders, off while it is held");
    t.field("checkedIn", &OrvoPickAndDrop::checkedIn,
            "the vehicle has checked in here (never reset)");
    t.field("PlayerCamera", &OrvoPickAndDrop::PlayerCamera,
            "the driving camera (with SmoothFollow)");
    t.field("rb", &OrvoPickAndDrop::rb,
            "the vehicle's rigid body, taken from PlayerCharacter when created");
    t.field("LevelNumber", &OrvoPickAndDrop::LevelNumber, "\"LevelNumber\", read when created");
    t.field("Passengers", &OrvoPickAndDrop::Passengers, "passengers of this stop not yet on board");
    t.field("CompleteObjectivePanel", &OrvoPickAndDrop::CompleteObjectivePanel,
            "the level-completion panel (UITween)");
    t.field("LoadingScreen", &OrvoPickAndDrop::LoadingScreen, "full-screen loading panel");
    t.field("DummyPassenger", &OrvoPickAndDrop::DummyPassenger, "shown at pick-up check-in");
    t.op("SendPassangers", &OrvoPickAndDrop::SendPassangers,
         "sends the passengers one second apart along the boarding route");
    t.op("PassengersIn", &OrvoPickAndDrop::PassengersIn,
         "waits for every passenger to board, then releases the vehicle");
}

}  // namespace convoy
