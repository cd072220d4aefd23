#include "platform/shooter_kit/fps_input.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/shooter_kit/fps_player.h"

namespace convoy {

CONVOY_COMPONENT(FPSInput) {
    t.field("move", &FPSInput::move, "walking direction: x to the right, y forward, each -1..1");
    t.field("look", &FPSInput::look,
            "degrees still to turn the view (x to the right, y up); writers add, the player "
            "takes it every frame");
    t.field("lookRate", &FPSInput::lookRate,
            "held turning, -1..1 on each axis (a stick), times the player's stickSpeed");
    t.field("fire", &FPSInput::fire, "the trigger is held");
    t.field("zoom", &FPSInput::zoom, "aiming down the sights is held");
    t.field("run", &FPSInput::run, "running is held");
    t.field("crouch", &FPSInput::crouch, "crouching is held");
    t.field("jump", &FPSInput::jump, "a jump is asked for (the player clears it)");
    t.field("reload", &FPSInput::reload, "a reload is asked for (cleared when taken)");
    t.field("switchWeapon", &FPSInput::switchWeapon,
            "the next owned weapon is asked for (cleared when taken)");
    t.field("use", &FPSInput::use,
            "the object looked at is to be used: it gets \"PickUpItem\" (cleared when taken)");
    t.field("selectWeapon", &FPSInput::selectWeapon,
            "a weapon asked for by its place, 0 the first (back to -1 when taken)");
    t.op("Clear", &FPSInput::Clear, "releases every control and forgets every press");
}

void FPSInput::Clear() {
    move = {};
    look = {};
    lookRate = {};
    fire = zoom = run = crouch = false;
    jump = reload = switchWeapon = use = false;
    selectWeapon = -1;
}

FPSInput* FPSInput::PlayerInput() {
    FPSPlayer* p = FPSPlayer::Active();
    return p ? p->GetComponent<FPSInput>() : nullptr;
}

bool FootKeys::Apply(const FootState& s) {
    Vector2 move{(s.right ? 1.0f : 0.0f) - (s.left ? 1.0f : 0.0f),
                 (s.forward ? 1.0f : 0.0f) - (s.back ? 1.0f : 0.0f)};
    if (s.padMove.x != 0 || s.padMove.y != 0) move = s.padMove;
    move.x = std::clamp(move.x, -1.0f, 1.0f);
    move.y = std::clamp(move.y, -1.0f, 1.0f);
    const bool fire = s.fire || s.padFire, zoom = s.zoom || s.padZoom, run = s.run || s.padRun,
               crouch = s.crouch || s.padCrouch;
    const bool jump = s.jump || s.padJump, reload = s.reload || s.padReload,
               next = s.next || s.padNext, use = s.use || s.padUse;
    const bool looking = s.mouse.x != 0 || s.mouse.y != 0 || s.padLook.x != 0 || s.padLook.y != 0;
    const bool any = move.x != 0 || move.y != 0 || fire || zoom || run || crouch || jump ||
                     reload || next || use || s.slot >= 0 || looking;
    const FootState last = last_;
    last_ = s;
    if (!any && !wasActive_) return false;
    wasActive_ = any;
    FPSInput* in = FPSInput::PlayerInput();
    if (!in) return false;
    in->move = move;
    in->look.x += s.mouse.x * mouseDegreesPerPixel;
    in->look.y -= s.mouse.y * mouseDegreesPerPixel;
    in->lookRate = s.padLook;
    in->fire = fire;
    in->zoom = zoom;
    in->run = run;
    in->crouch = crouch;
    // Presses on the frame the key goes down.
    if (jump && !(last.jump || last.padJump)) in->jump = true;
    if (reload && !(last.reload || last.padReload)) in->reload = true;
    if (next && !(last.next || last.padNext)) in->switchWeapon = true;
    if (use && !(last.use || last.padUse)) in->use = true;
    if (s.slot >= 0 && s.slot != last.slot) in->selectWeapon = s.slot;
    return true;
}

}  // namespace convoy
