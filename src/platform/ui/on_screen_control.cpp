#include "platform/ui/on_screen_control.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_pointer.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

CONVOY_COMPONENT(OnScreenControl) {
    t.field("control", &OnScreenControl::control,
            "what holding it does: Accelerator, Brake, Handbrake, SteerLeft, SteerRight or "
            "SteeringWheel (drag sideways), or Horn");
    t.field("amount", &OnScreenControl::amount,
            "value given while held (pedals and steering buttons)");
    t.field("input", &OnScreenControl::input,
            "object with the MobileInput; empty: \"Canvas\", else the vehicle tagged Player");
}

MobileInput* OnScreenControl::Target() const {
    if (GameObject* go = input.get()) return go->GetComponent<MobileInput>();
    return MobileInput::PlayerInput();
}

void OnScreenControl::Write(float value) {
    MobileInput* in = Target();
    if (!in) return;
    switch (control) {
        case DriveControl::Accelerator:
            in->accelerator = value;
            break;
        case DriveControl::Brake:
            in->brake = value;
            break;
        case DriveControl::Handbrake:
            in->handbrake = value;
            break;
        case DriveControl::Horn:
            in->horn = value;
            break;
        case DriveControl::SteerLeft:
        case DriveControl::SteerRight:
        case DriveControl::SteeringWheel:
            in->steering = value;
            break;
    }
}

void OnScreenControl::Update() {
    bool held = UIPointer::IsHeld(gameObject().id());
    if (held) {
        float v = amount;
        if (control == DriveControl::SteerLeft) v = -amount;
        if (control == DriveControl::SteeringWheel) {
            float half = 60;
            if (auto* rt = gameObject().GetComponent<RectTransform>())
                half = std::max(10.0f, rt->sizeDelta.x * 0.5f);
            v = Mathf::Clamp((UIPointer::position().x - UIPointer::pressPosition().x) / half, -1.0f,
                             1.0f);
        }
        Write(v);
    } else if (holding_) {
        Write(0);
    }
    holding_ = held;
}

void OnScreenControl::OnDisable() {
    if (holding_) Write(0);
    holding_ = false;
}

}  // namespace convoy
