#include "transport/bus_input.h"

#include "navigation/smooth_follow.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_tween.h"
#include "transport/vehicle_audio.h"

namespace convoy {

namespace {
constexpr float kStopSpeed = 1.0f;
constexpr double kColliderDelay = 1.0;
// Local positions of the opened leaves; they share x and y and lie one unit apart along z.
const Vector3 kDoor1Open{-1.338f, 0.204f, 1.0f};
const Vector3 kDoor2Open{-1.338f, 0.204f, 0.0f};

// One row holds the complete view to switch to, plus the index to store afterwards. Rows are
// filled by position, so the field order here must match the table.
struct ViewPreset {
    float distance, height, viewAngle;
    Vector3 arrowPosition;
    float arrowScale;
    int next;
};
// Indexed by the preset in use before the press.
const ViewPreset kPresets[3] = {
    {10.0f, 4.0f, 30.0f, {0.13f, 2.05f, 2.36f}, 2.5f, 1},      // 0 -> 1
    {2.2f, 0.6f, 20.0f, {0.0f, 0.98f, 2.25f}, 0.2394094f, 2},  // 1 -> 2: the close view
    {11.85f, 8.95f, 40.0f, {0.13f, 2.05f, 2.36f}, 2.5f, 0},    // 2 -> 0
};

void MoveLocal(GameObject* go, const Vector3& p) {
    if (go) go->transform().SetLocalPosition(p);
}
}  // namespace

// Replaces whatever Arrow held in the scene; the arrow has to be assigned through OrignalArrow.
void BusInput::Awake() {
    Arrow = OrignalArrow;
}

void BusInput::Update() {
    if (Input::GetButtonDown("View")) ChangeViewAngle();
    if (Input::GetButtonDown("Lights")) LightSwitch();
}

// Without a Rigidbody the speed is 0, which the stop checks accept as standing still.
float BusInput::Speed() const {
    Rigidbody* body = GetComponent<Rigidbody>();
    return body ? body->velocity.magnitude() : 0.0f;
}

void BusInput::StartSignal(bool signal, bool trigger) {
    StartCoroutine(CollidersSignal(signal, trigger), "CollidersSignal");
}

void BusInput::OnTriggerStay(Collider& other) {
    if (other.CompareTag("PickUp")) {
        if (Speed() <= kStopSpeed && !checkedIn) {
            DoorOpen = true;
            checkedIn = true;
            StartSignal(false, true);
        }
    } else if (other.CompareTag("DropOff")) {
        if (Speed() <= kStopSpeed && !checkedOut) {
            checkedOut = true;
            DoorOpen = true;
            MoveLocal(Door1.get(), kDoor1Open);
            MoveLocal(Door2.get(), kDoor2Open);
            VehicleAudio::Door(&gameObject(), true);
            StartSignal(false, true);
        }
    }
}

void BusInput::OnTriggerExit(Collider& other) {
    bool leaving = (other.CompareTag("PickUp") && DoorOpen && checkedIn) ||
                   (other.CompareTag("DropOff") && DoorOpen && checkedOut);
    if (!leaving) return;
    MoveLocal(Door1.get(), Door1Position);
    MoveLocal(Door2.get(), Door2Position);
    VehicleAudio::Door(&gameObject(), false);
    StartSignal(true, false);
}

// Applies one state to the whole collider list after a second. At a stop (false, true) the first
// collider becomes a trigger and the rest are disabled; on leaving (true, false) the first is
// solid again and the rest are enabled. The main body collider must therefore stay first in
// BusColliders; empty entries are skipped but keep their index.
Routine BusInput::CollidersSignal(bool Signal, bool TriggerSingal) {
    co_await Wait(kColliderDelay);
    for (size_t i = 0; i < BusColliders.size(); ++i) {
        GameObject* go = BusColliders[i].get();
        if (!go) continue;
        Collider* c = go->GetComponent<Collider>();
        if (!c) continue;
        if (i == 0)
            c->isTrigger = TriggerSingal;
        else
            c->SetEnabled(Signal);
    }
}

// Steps through three views in a ring. With angle 0 a press applies row 0 (distance 10, height 4)
// and stores 1; the next press applies the close view and stores 2. An angle outside 0 to 2 is
// refused because it indexes the table.
void BusInput::ChangeViewAngle() {
    if (angle < 0 || angle > 2) return;
    const ViewPreset& p = kPresets[angle];
    GameObject* cam = Camera.get();
    if (SmoothFollow* f = cam ? cam->GetComponent<SmoothFollow>() : nullptr) {
        f->distance = p.distance;
        f->height = p.height;
        f->viewAngle = p.viewAngle;
    } else {
        Debug::LogWarning("BusInput: Camera has no SmoothFollow");
    }
    // The arrow is resized with the view: the close view uses about a tenth of the usual scale,
    // 0.24 against 2.5. This and the step to the next preset happen even when the camera part was
    // skipped.
    if (Transform* a = Arrow.get()) {
        a->SetLocalPosition(p.arrowPosition);
        a->SetLocalScale(Vector3::one() * p.arrowScale);
    }
    angle = p.next;
}

void BusInput::LightSwitch() {
    if (GameObject* l = FrontLightSwitch.get()) l->SetActive(!l->activeSelf());
}

void BusInput::ChangeControls() {
    GameObject* panel = ControlPanel.get();
    UITween* tween = panel ? panel->GetComponent<UITween>() : nullptr;
    if (tween)
        tween->Toggle();
    else
        Debug::LogWarning("BusInput: ControlPanel has no UITween");
}

// Leaves no skin visible, so a caller that wants one shown has to activate it after this call.
void BusInput::KillSkin() {
    for (ObjectRef& s : Skins)
        if (GameObject* go = s.get()) go->SetActive(false);
}

CONVOY_COMPONENT(BusInput) {
    t.field("Door1", &BusInput::Door1, "first door leaf");
    t.field("Door2", &BusInput::Door2, "second door leaf");
    t.field("FrontLightSwitch", &BusInput::FrontLightSwitch,
            "the headlights, shown or hidden by LightSwitch");
    t.field("Camera", &BusInput::Camera, "the driving camera (SmoothFollow)");
    t.field("ControlPanel", &BusInput::ControlPanel, "panel of driving controls (UITween)");
    t.field("Door1Position", &BusInput::Door1Position, "closed local position of Door1");
    t.field("Door2Position", &BusInput::Door2Position, "closed local position of Door2");
    t.field("BusColliders", &BusInput::BusColliders,
            "the body's colliders; the first is the main body collider");
    t.field("checkedIn", &BusInput::checkedIn, "stopped at a pick-up volume");
    t.field("checkedOut", &BusInput::checkedOut, "stopped at a drop-off volume");
    t.field("DoorOpen", &BusInput::DoorOpen, "doors open");
    t.field("angle", &BusInput::angle, "current camera preset, 0, 1 or 2");
    t.field("Skins", &BusInput::Skins, "two alternative bus bodies");
    t.field("Arrow", &BusInput::Arrow,
            "the navigation arrow above the bus (takes OrignalArrow when created)");
    t.field("OrignalArrow", &BusInput::OrignalArrow, "the arrow's transform");
    t.op("ChangeViewAngle", &BusInput::ChangeViewAngle, "applies the camera view preset `angle`");
    t.op("LightSwitch", &BusInput::LightSwitch, "switches the bus lights on or off");
    t.op("ChangeControls", &BusInput::ChangeControls, "opens or closes the control panel");
    t.op("KillSkin", &BusInput::KillSkin, "hides every bus skin");
}

}  // namespace convoy
