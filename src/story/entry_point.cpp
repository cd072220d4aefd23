#include "story/entry_point.h"

#include "flow/progress_keys.h"
#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

namespace {
constexpr int kCutSceneLevel = 1;  // the entry also plays the cut-scene
constexpr int kOnFootLevel = 5;    // the player arrives on foot
constexpr int kLastGateLevel = 4;  // from level 6 on the gate is no entry

void FaceFlat(Transform& who, const Vector3& point) {
    Vector3 d = point - who.position();
    d.y = 0;
    if (d.sqrMagnitude() > 1e-10f) who.SetRotation(Quaternion::LookRotation(d));
}
}  // namespace

void EntryPoint::Start() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
}

void EntryPoint::ResetControls() {
    GameObject* canvas = GameObject::Find("Canvas");
    MobileInput* input = canvas ? canvas->GetComponent<MobileInput>() : nullptr;
    if (input)
        input->Reset();
    else
        Debug::LogWarning("EntryPoint: no MobileInput on \"Canvas\"");
}

void EntryPoint::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (LevelNumber == kOnFootLevel) {
        for (const ObjectRef& o : FpsComponenets)
            if (GameObject* go = o.get()) go->SetActive(false);
        if (GameObject* cam = CusSceneCamera.get()) cam->SetActive(true);
        checkedIn = true;
        return;
    }
    if (checkedIn || LevelNumber > kLastGateLevel) return;
    GameObject* vehicle = PlayerCharacter.get();
    Rigidbody* body = vehicle ? vehicle->GetComponent<Rigidbody>() : nullptr;
    if (!body) {
        Debug::LogWarning("EntryPoint: PlayerCharacter has no Rigidbody");
        return;
    }
    if (body->velocity.magnitude() > kCheckInSpeed) return;

    Debug::Log("EntryPoint: the vehicle stopped at \"" + gameObject().Path() +
               "\"; the gate opens (level " + std::to_string(LevelNumber) + ")");
    checkedIn = true;
    animateDoor = true;
    if (LevelNumber == kCutSceneLevel) {
        if (GameObject* hud = HUD.get()) hud->SetActive(false);
        body->constraints = RigidbodyConstraints::FreezeAll;
        if (GameObject* cam = CusSceneCamera.get())
            cam->SetActive(true);
        else
            Debug::LogWarning("EntryPoint: CusSceneCamera not set");
        if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
    }
    StartCoroutine("SelfDestroy");
    ResetControls();
}

void EntryPoint::SetWalking(bool on) {
    GameObject* guard = Soldier.get();
    if (auto* anim = guard ? guard->GetComponent<Animator>() : nullptr) anim->SetBool("Walk", on);
}

void EntryPoint::FixedUpdate() {
    if (!animateDoor) return;
    GameObject* guard = Soldier.get();
    GameObject* post = MovePoint.get();
    GameObject* door = Door.get();
    GameObject* open = DoorLocation.get();
    SetWalking(true);
    if (guard && post) {
        Transform& g = guard->transform();
        FaceFlat(g, post->transform().position());
        g.SetPosition(Vector3::MoveTowards(g.position(), post->transform().position(), kStep));
    }
    if (!door || !open) {
        Debug::LogWarning("EntryPoint: Door or DoorLocation not set; the gate stays");
        animateDoor = false;
        return;
    }
    Transform& d = door->transform();
    Vector3 to = open->transform().position();
    d.SetPosition(Vector3::MoveTowards(d.position(), to, kStep));
    if (to.magnitude() - d.position().magnitude() > kOpenWithin) return;
    animateDoor = false;
    SetWalking(false);
    if (GameObject* vehicle = PlayerCharacter.get(); vehicle && guard)
        FaceFlat(guard->transform(), vehicle->transform().position());
}

Routine EntryPoint::SelfDestroy() {
    co_await Wait(kLifetime);
    Destroy(&gameObject());
}

void CheckForLevel::Awake() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    const char* entry = LevelNumber == 8   ? "Level_8_Entry"
                        : LevelNumber == 7 ? "Level_7_Entry"
                                           : nullptr;
    if (!entry) return;
    auto* b = dynamic_cast<Behaviour*>(gameObject().GetComponent(entry));
    if (b)
        b->SetEnabled(true);
    else
        Debug::LogWarning("CheckForLevel on \"" + gameObject().Path() + "\": no " + entry);
}

CONVOY_COMPONENT(EntryPoint) {
    t.field("Door", &EntryPoint::Door, "the gate leaf that slides open");
    t.field("DoorLocation", &EntryPoint::DoorLocation, "the gate's open position");
    t.field("Soldier", &EntryPoint::Soldier, "the guard (Animator with a bool \"Walk\")");
    t.field("PlayerCharacter", &EntryPoint::PlayerCharacter, "the player's vehicle (Rigidbody)");
    t.field("CusSceneCamera", &EntryPoint::CusSceneCamera,
            "the cut-scene camera (CutScene), switched on in levels 1 and 5");
    t.field("HUD", &EntryPoint::HUD, "the driving HUD, hidden in level 1");
    t.field("MovePoint", &EntryPoint::MovePoint, "the guard's post");
    t.field("FpsComponenets", &EntryPoint::FpsComponenets,
            "the first-person equipment, switched off in level 5");
    t.field("checkedIn", &EntryPoint::checkedIn, "the entry has fired");
    t.field("animateDoor", &EntryPoint::animateDoor, "the gate and the guard are moving");
    t.field("LevelNumber", &EntryPoint::LevelNumber, "\"LevelNumber\", read at start");
    t.op("SelfDestroy", &EntryPoint::SelfDestroy, "removes the entry after its sequence");
}

CONVOY_COMPONENT(CheckForLevel) {
    t.field("LevelNumber", &CheckForLevel::LevelNumber, "\"LevelNumber\", read when created");
}

}  // namespace convoy
