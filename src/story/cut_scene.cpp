#include "story/cut_scene.h"

#include "flow/progress_keys.h"
#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "story/story_ui.h"
#include "transport/test_soldier.h"

namespace convoy {

namespace {
constexpr int kEntryLevel = 1;
constexpr int kBreakOutLevel = 5;
constexpr float kEntryEase = 0.001f;
constexpr float kBreakOutEase = 0.003f;
constexpr size_t kWalkers = 3;     // Soldiers[0..2] set off for the pick-up
constexpr size_t kLoneWalker = 3;  // Soldiers[3] walks by on his own

bool IsZero(const Quaternion& q) {
    return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0;
}

void FaceFlat(Transform& who, const Vector3& point) {
    Vector3 d = point - who.position();
    d.y = 0;
    if (d.sqrMagnitude() > 1e-10f) who.SetRotation(Quaternion::LookRotation(d));
}
}  // namespace

GameObject* CutScene::Point(const std::vector<ObjectRef>& list, size_t i, const char* name) const {
    GameObject* p = i < list.size() ? list[i].get() : nullptr;
    if (!p)
        Debug::LogWarning("CutScene on \"" + gameObject().Path() + "\": " + name + "[" +
                          std::to_string(i) + "] not set");
    return p;
}

void CutScene::Fade() {
    story::TogglePanel(FadePanel.get(), "CutScene");
}

void CutScene::PlaceOn(const ObjectRef& point) {
    if (GameObject* p = point.get())
        transform().SetPositionAndRotation(p->transform().position(), p->transform().rotation());
}

void CutScene::Target(const ObjectRef& point, bool rotation) {
    GameObject* p = point.get();
    if (!p) return;
    ToPos = p->transform().position();
    if (rotation) ToRot = p->transform().rotation();
}

void CutScene::Start() {
    Fade();
    StartCoroutine("CameraSequence");
}

void CutScene::FixedUpdate() {
    if (StartLerp) {
        transform().SetPosition(
            Vector3::Lerp(transform().position(), ToPos, Mathf::Clamp01(DeltaPos)));
        if (!IsZero(ToRot))
            transform().SetRotation(Quaternion::Lerp(transform().rotation(), ToRot, DeltaRot));
    }
    if (OpenDoor) {
        GameObject* door = Door.get();
        GameObject* open = DoorLocation.get();
        if (door && open) {
            Transform& d = door->transform();
            Vector3 to = open->transform().position();
            d.SetPosition(Vector3::MoveTowards(d.position(), to, kDoorStep));
            if (to.magnitude() - d.position().magnitude() == 0) OpenDoor = false;
        }
    }
    if (animateTruck) {
        GameObject* truck = ArmyTurck_cine.get();
        GameObject* to = ArmyTruckPoints.empty() ? nullptr : ArmyTruckPoints[0].get();
        if (truck && to) {
            Transform& t = truck->transform();
            t.SetPosition(Vector3::Lerp(t.position(), to->transform().position(), kTruckEase));
            t.LookAt(to->transform());
        }
        ActiveBigRig = true;
    }
}

Routine CutScene::CameraSequence() {
    int level = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    if (level == kEntryLevel)
        co_await EntrySequence();
    else if (level == kBreakOutLevel)
        co_await BreakOutSequence();
}

Routine CutScene::EntrySequence() {
    // 1: the picture is taken over from the driving camera where it stands.
    if (GameObject* cam = PlayerCamera.get()) {
        transform().SetPositionAndRotation(cam->transform().position(),
                                           cam->transform().rotation());
        cam->SetActive(false);
    }
    DeltaPos = DeltaRot = kEntryEase;
    co_await Wait(3);
    // 2: drifting toward the base; a soldier walks by.
    Fade();
    StartLerp = true;
    if (GameObject* p = Point(MovePoints, 7, "MovePoints")) Target(p, true);
    if (GameObject* walker = Point(Soldiers, kLoneWalker, "Soldiers")) {
        if (GameObject* to = Point(MovePoints, 4, "MovePoints"))
            FaceFlat(walker->transform(), to->transform().position());
        if (auto* anim = walker->GetComponent<Animator>())
            anim->SetBool("Walk", true);
        else
            Debug::LogWarning("CutScene: Soldiers[3] has no Animator");
    }
    co_await Wait(3);
    Fade();  // 3
    co_await Wait(1);
    // 4: a cut to the second shot.
    Fade();
    if (GameObject* p = Point(MovePoints, 5, "MovePoints")) PlaceOn(p);
    StartLerp = true;
    if (GameObject* p = Point(MovePoints, 8, "MovePoints")) Target(p, true);
    co_await Wait(1);
    co_await Wait(4);   // 5
    StartLerp = false;  // 6
    Fade();
    co_await Wait(1);
    // 7: the three soldiers set off; the camera watches them from MovePoints[1].
    Fade();
    for (size_t i = 0; i < kWalkers; ++i) {
        GameObject* s = Point(Soldiers, i, "Soldiers");
        auto* soldier = s ? s->GetComponent<testSoldier>() : nullptr;
        if (!soldier) continue;
        soldier->Pause = false;
        soldier->walk = true;
        soldier->stand = false;
    }
    GameObject* from = Point(MovePoints, 1, "MovePoints");
    GameObject* look = Point(MovePoints, 2, "MovePoints");
    if (from && look)
        transform().SetPositionAndRotation(from->transform().position(),
                                           look->transform().rotation());
    co_await Wait(0.5);
    // 8: gliding to MovePoints[2]; the target rotation stays MovePoints[8]'s.
    if (look) {
        ToPos = look->transform().position();
        transform().SetRotation(look->transform().rotation());
    }
    StartLerp = true;
    co_await Wait(4);
    if (GameObject* p = Point(MovePoints, 3, "MovePoints")) Target(p, true);  // 9
    co_await Wait(5);
    // 10: everything back to the player.
    if (GameObject* vehicle = PlayerCharacter.get()) {
        if (auto* body = vehicle->GetComponent<Rigidbody>())
            body->constraints = RigidbodyConstraints::None;
    }
    if (GameObject* hud = HUD.get()) hud->SetActive(true);
    if (GameObject* cam = PlayerCamera.get()) cam->SetActive(true);
    gameObject().SetActive(false);
}

Routine CutScene::BreakOutSequence() {
    co_await Wait(1);
    Fade();
    if (GameObject* p = Point(MovePoints2, 0, "MovePoints2")) PlaceOn(p);
    co_await Wait(1);
    DeltaPos = DeltaRot = kBreakOutEase;
    if (GameObject* p = Point(MovePoints, 2, "MovePoints")) {
        ToPos = p->transform().position();
        transform().SetRotation(p->transform().rotation());
    }
    StartLerp = true;
    co_await Wait(2);
    OpenDoor = true;
    co_await Wait(4);
    StartLerp = false;
    if (GameObject* p = Point(MovePoints3, 0, "MovePoints3"))
        transform().SetPosition(p->transform().position());
    if (GameObject* truck = ArmyTurck_cine.get()) transform().LookAt(truck->transform());
    animateTruck = true;
    co_await Wait(4);
    if (GameObject* truck = ArmyTurck_cine.get()) truck->SetActive(false);
    if (GameObject* next = ActivateBigRigUi.get()) next->SetActive(true);
    gameObject().SetActive(false);
}

Routine CutScene::waitForFPS() {
    co_await Wait(2);
    Destroy(&gameObject());
}

CONVOY_COMPONENT(CutScene) {
    t.field("MovePoints", &CutScene::MovePoints,
            "camera poses; 1, 2, 3, 4, 5, 7 and 8 are used (level 1; 2 also in level 5)");
    t.field("MovePoints2", &CutScene::MovePoints2, "[0]: the first camera pose of level 5");
    t.field("MovePoints3", &CutScene::MovePoints3, "[0]: the camera's place for the truck shot");
    t.field("PlayerPoints", &CutScene::PlayerPoints, "kept for the scene; unused");
    t.field("PlayerCharacter", &CutScene::PlayerCharacter,
            "the player's vehicle (Rigidbody), freed at the end of level 1's sequence");
    t.field("FadePanel", &CutScene::FadePanel, "the full-screen fade panel (UITween)");
    t.field("Soldiers", &CutScene::Soldiers,
            "[0]-[2]: testSoldier walkers sent off; [3]: a walker with an Animator");
    t.field("FpsComponenets", &CutScene::FpsComponenets, "kept for the scene; unused");
    t.field("ArmyTruckPoints", &CutScene::ArmyTruckPoints,
            "[0]: where the cut-scene truck drives (level 5)");
    t.field("ArmyTurck_cine", &CutScene::ArmyTurck_cine, "the cut-scene truck (level 5)");
    t.field("BigRig", &CutScene::BigRig, "kept for the scene; unused");
    t.field("BigRigCamera", &CutScene::BigRigCamera, "kept for the scene; unused");
    t.field("Door", &CutScene::Door, "the gate that slides open (level 5)");
    t.field("DoorLocation", &CutScene::DoorLocation, "the gate's open position");
    t.field("ActivateBigRigUi", &CutScene::ActivateBigRigUi,
            "switched on at the end of level 5's sequence");
    t.field("ActiveBigRigComponent", &CutScene::ActiveBigRigComponent,
            "kept for the scene; unused");
    t.field("HUD", &CutScene::HUD, "the driving HUD, shown at the end of level 1's sequence");
    t.field("PlayerCamera", &CutScene::PlayerCamera, "the driving camera, off while this plays");
    t.field("StartLerp", &CutScene::StartLerp, "the camera eases toward ToPos / ToRot");
    t.field("animateTruck", &CutScene::animateTruck, "the cut-scene truck drives");
    t.field("OpenDoor", &CutScene::OpenDoor, "the gate is opening");
    t.field("ActiveBigRig", &CutScene::ActiveBigRig, "set once the cut-scene truck drives");
    t.field("ToPos", &CutScene::ToPos, "the camera's target position");
    t.field("ToRot", &CutScene::ToRot, "the camera's target rotation (all zeros: keep)");
    t.field("DeltaPos", &CutScene::DeltaPos, "position easing, fraction per physics step");
    t.field("DeltaRot", &CutScene::DeltaRot, "rotation easing, fraction per physics step");
    t.op("waitForFPS", &CutScene::waitForFPS,
         "waits for the first frames, then starts the camera sequence");
    t.op("CameraSequence", &CutScene::CameraSequence,
         "moves the camera along its points with fades, then hands control back");
}

}  // namespace convoy
