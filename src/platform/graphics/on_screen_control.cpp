#include "platform/graphics/on_screen_control.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/graphics/ui_pointer.h"

namespace convoy {

namespace {
struct PointerState {
    ObjectId held;
    Vector2 at, from;
} gPointer;
}  // namespace

ObjectId UIPointer::held() {
    // The held object may have been destroyed since the press; dropping its id ends the hold.
    if (gPointer.held && !Object::Resolve(gPointer.held)) gPointer.held = {};
    return gPointer.held;
}
Vector2 UIPointer::position() {
    return gPointer.at;
}
Vector2 UIPointer::pressPosition() {
    return gPointer.from;
}
void UIPointer::Press(ObjectId object, Vector2 at) {
    // Both positions start at the press point, so a steering wheel reads 0 until the pointer
    // moves.
    gPointer = {object, at, at};
}
void UIPointer::Move(Vector2 to) {
    gPointer.at = to;
}
void UIPointer::Release() {
    gPointer.held = {};
}

CONVOY_COMPONENT(OnScreenControl) {
    t.field("control", &OnScreenControl::control,
            "what holding it does: Accelerator, Brake, Handbrake, SteerLeft, SteerRight or "
            "SteeringWheel (drag sideways)");
    t.field("amount", &OnScreenControl::amount,
            "value given while held (pedals and steering buttons)");
    t.field("input", &OnScreenControl::input,
            "object with the MobileInput; empty: \"Canvas\", else the vehicle tagged Player");
}

Component* OnScreenControl::PlayerInput() {
    if (GameObject* canvas = GameObject::Find("Canvas"))
        if (Component* c = canvas->GetComponent("MobileInput")) return c;
    for (GameObject* p : GameObject::FindGameObjectsWithTag("Player"))
        if (Component* c = p->GetComponent("MobileInput")) return c;
    return nullptr;
}

Component* OnScreenControl::Target() const {
    // An explicitly set object without a MobileInput gives nullptr; the player's input is not
    // tried instead.
    if (GameObject* go = input.get()) return go->GetComponent("MobileInput");
    return PlayerInput();
}

void OnScreenControl::Write(float value) {
    Component* c = Target();
    if (!c) return;
    const char* field = "accelerator";
    switch (control) {
        case DriveControl::Accelerator:
            field = "accelerator";
            break;
        case DriveControl::Brake:
            field = "brake";
            break;
        case DriveControl::Handbrake:
            field = "handbrake";
            break;
        // The three steering controls share one field; Update supplies the sign.
        case DriveControl::SteerLeft:
        case DriveControl::SteerRight:
        case DriveControl::SteeringWheel:
            field = "steering";
            break;
    }
    Registry::SetField(*c, field, Data(value), nullptr);
}

void OnScreenControl::Update() {
    bool held = UIPointer::IsHeld(gameObject().id());
    if (held) {
        float v = amount;
        if (control == DriveControl::SteerLeft) v = -amount;
        if (control == DriveControl::SteeringWheel) {
            // Half the width is full lock: at width 200, dragging 50 to the right gives 0.5 and
            // 150 is clamped to 1. The minimum of 10 prevents division by zero, and 60 serves when
            // no size can be read.
            float half = 60;
            if (Component* rt = gameObject().GetComponent("RectTransform")) {
                Data size;
                if (Registry::GetField(*rt, "sizeDelta", &size) && size.IsList() &&
                    size.size() == 2)
                    half = std::max(10.0f, float(size[0].AsNumber()) * 0.5f);
            }
            v = Mathf::Clamp((UIPointer::position().x - UIPointer::pressPosition().x) / half, -1.0f,
                             1.0f);
        }
        Write(v);
    } else if (holding_) {
        // Written once, on the first update after letting go, so an idle control does not keep
        // overwriting what another one writes to the same field.
        Write(0);
    }
    holding_ = held;
}

void OnScreenControl::OnDisable() {
    // A disabled control may get no further Update, and its last value would stay in force without
    // this.
    if (holding_) Write(0);
    holding_ = false;
}

}  // namespace convoy
