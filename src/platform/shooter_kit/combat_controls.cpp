#include "platform/shooter_kit/combat_controls.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/shooter_kit/fps_input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_pointer.h"

namespace convoy {

CONVOY_COMPONENT(FPSButton) {
    t.field("action", &FPSButton::action,
            "what it does: Fire, Zoom, Run, Crouch (held), Jump, Reload, Switch, Use (pressed)");
}

CONVOY_COMPONENT(FPSStick) {
    t.field("kind", &FPSStick::kind,
            "Move (drag from the press point to walk) or Look (drag to turn the view)");
    t.field("range", &FPSStick::range, "Move: pixels of drag for full speed");
    t.field("degreesPerPixel", &FPSStick::degreesPerPixel, "Look: degrees turned per pixel");
}

void FPSButton::Hold(FPSInput& in, bool on) {
    switch (action) {
        case CombatAction::Fire:
            in.fire = on;
            break;
        case CombatAction::Zoom:
            in.zoom = on;
            break;
        case CombatAction::Run:
            in.run = on;
            break;
        case CombatAction::Crouch:
            in.crouch = on;
            break;
        case CombatAction::Jump:
            if (on) in.jump = true;
            break;
        case CombatAction::Reload:
            if (on) in.reload = true;
            break;
        case CombatAction::Switch:
            if (on) in.switchWeapon = true;
            break;
        case CombatAction::Use:
            if (on) in.use = true;
            break;
    }
}

void FPSButton::Update() {
    const bool held = UIPointer::IsHeld(gameObject().id());
    FPSInput* in = FPSInput::PlayerInput();
    if (in) {
        if (held && !holding_) Hold(*in, true);
        // Held controls stay held while the finger is down, whatever else wrote meanwhile.
        if (held && (action == CombatAction::Fire || action == CombatAction::Zoom ||
                     action == CombatAction::Run || action == CombatAction::Crouch))
            Hold(*in, true);
        if (!held && holding_) Hold(*in, false);
    }
    holding_ = held;
}

void FPSButton::OnDisable() {
    if (holding_)
        if (FPSInput* in = FPSInput::PlayerInput()) Hold(*in, false);
    holding_ = false;
}

void FPSStick::Update() {
    const bool held = UIPointer::IsHeld(gameObject().id());
    FPSInput* in = FPSInput::PlayerInput();
    const Vector2 at = UIPointer::position();
    if (in) {
        if (kind == StickKind::Move) {
            if (held) {
                // Screen y grows downwards: dragging up walks forward.
                Vector2 d = (at - UIPointer::pressPosition()) * (1.0f / std::max(1.0f, range));
                d.y = -d.y;
                const float m = d.magnitude();
                if (m > 1) d = d * (1.0f / m);
                in->move = d;
                Knob(d);
            } else if (holding_) {
                in->move = {};
                Knob({});
            }
        } else if (held) {
            if (!holding_) last_ = at;
            const Vector2 d = at - last_;
            in->look.x += d.x * degreesPerPixel;
            in->look.y -= d.y * degreesPerPixel;
        }
    }
    last_ = at;
    holding_ = held;
}

void FPSStick::Knob(Vector2 at) {
    // The knob (a child "Knob") shows where the stick is pushed; UI y grows upwards.
    if (Transform* k = transform().Find("Knob"))
        if (auto* rt = k->gameObject().GetComponent<RectTransform>())
            rt->anchoredPosition = at * range;
}

void FPSStick::OnDisable() {
    if (holding_ && kind == StickKind::Move) {
        if (FPSInput* in = FPSInput::PlayerInput()) in->move = {};
        Knob({});
    }
    holding_ = false;
}

}  // namespace convoy
