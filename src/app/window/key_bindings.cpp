#include "app/window/key_bindings.h"

#include <algorithm>
#include <cmath>

namespace convoy {

KeyCode KeyFor(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

KeyCode KeyForPadButton(Uint8 button) {
    // The pad's B (or Back) is the device back key.
    if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_BACK)
        return KeyCode::Escape;
    return KeyCode::None;
}

DriveState ReadDrive(const Uint8* keys, SDL_GameController* pad) {
    DriveState d;
    d.up = keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP];
    d.down = keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN];
    d.left = keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT];
    d.right = keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT];
    d.handbrake = keys[SDL_SCANCODE_SPACE];
    d.horn = keys[SDL_SCANCODE_H];
    if (pad) {
        auto axis = [&](SDL_GameControllerAxis a) {
            float v = SDL_GameControllerGetAxis(pad, a) / 32767.0f;
            return std::fabs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);
        };
        d.padSteer = axis(SDL_CONTROLLER_AXIS_LEFTX);
        d.padAccelerator = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        d.padBrake = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        d.padHandbrake = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A);
        d.padHorn = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_Y);
    }
    return d;
}

FootState ReadFoot(const Uint8* keys, Uint32 buttons, Vector2 mouseMove, int wheel,
                   SDL_GameController* pad) {
    FootState f;
    f.forward = keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP];
    f.back = keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN];
    f.left = keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT];
    f.right = keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT];
    f.run = keys[SDL_SCANCODE_LSHIFT];
    f.crouch = keys[SDL_SCANCODE_C] || keys[SDL_SCANCODE_LCTRL];
    f.jump = keys[SDL_SCANCODE_SPACE];
    f.reload = keys[SDL_SCANCODE_R];
    f.use = keys[SDL_SCANCODE_E] || keys[SDL_SCANCODE_F];
    f.next = keys[SDL_SCANCODE_Q] || wheel != 0;
    for (int i = 0; i < 3; ++i)
        if (keys[SDL_SCANCODE_1 + i]) f.slot = i;
    f.fire = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    f.zoom = (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) != 0;
    f.mouse = mouseMove;
    if (pad) {
        auto axis = [&](SDL_GameControllerAxis a) {
            float v = SDL_GameControllerGetAxis(pad, a) / 32767.0f;
            return std::fabs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);
        };
        auto button = [&](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(pad, b) != 0;
        };
        f.padMove = {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
        f.padLook = {axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)};
        f.padFire = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.3f;
        f.padZoom = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.3f;
        f.padRun = button(SDL_CONTROLLER_BUTTON_LEFTSTICK);
        f.padCrouch = button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
        f.padJump = button(SDL_CONTROLLER_BUTTON_A);
        f.padReload = button(SDL_CONTROLLER_BUTTON_X);
        f.padNext = button(SDL_CONTROLLER_BUTTON_Y);
        f.padUse = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    }
    return f;
}

}  // namespace convoy
