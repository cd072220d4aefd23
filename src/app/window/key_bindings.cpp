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

}  // namespace convoy
