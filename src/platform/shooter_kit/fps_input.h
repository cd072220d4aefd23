#pragma once
// The on-foot player's controls as plain values. Everything that steers the player writes here
// (keys, mouse and pad through FootKeys, the on-screen combat controls, scripts, the autopilot);
// the player and its weapons read it and nothing else. Held controls are plain flags; presses
// (jump, reload, switch, use, a weapon slot) are set by the writer and cleared by the player
// when it takes them, so a press is never lost between physics steps or frames.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace convoy {

class FPSInput : public Behaviour {
  public:
    Vector2 move;
    Vector2 look;
    Vector2 lookRate;
    bool fire = false;
    bool zoom = false;
    bool run = false;
    bool crouch = false;
    bool jump = false;
    bool reload = false;
    bool switchWeapon = false;
    bool use = false;
    int selectWeapon = -1;

    // Everything released, nothing pressed.
    void Clear();

    // The input of the active on-foot player (the FPSInput on the object of the first enabled
    // FPSPlayer), else nullptr.
    static FPSInput* PlayerInput();
};

// The state of the keyboard, the mouse and a pad as the window reads it for the on-foot player.
struct FootState {
    bool forward = false, back = false, left = false, right = false;  // W S A D, arrows
    bool run = false;                                                 // Left Shift
    bool crouch = false;                                              // C or Left Ctrl
    bool jump = false;                                                // Space
    bool reload = false;                                              // R
    bool use = false;                                                 // E or F
    bool next = false;                                                // Q or the mouse wheel
    int slot = -1;                                                    // 1, 2, 3 held: 0, 1, 2
    bool fire = false;                                                // left mouse button
    bool zoom = false;                                                // right mouse button
    Vector2 mouse;  // mouse movement this frame, pixels (x right, y down)
    // Pad (dead zones already taken out).
    Vector2 padMove;  // left stick, y up
    Vector2 padLook;  // right stick, y up
    bool padFire = false, padZoom = false, padRun = false, padCrouch = false, padJump = false,
         padReload = false, padNext = false, padUse = false;
};

// Writes the player's FPSInput from the keys, mouse and pad, only while they are in use (or
// were just let go), as DriveKeys does for the vehicle: idle keys never overwrite what the
// on-screen controls or the autopilot set. Presses are taken on the frame a key goes down.
class FootKeys {
  public:
    float mouseDegreesPerPixel = 0.12f;
    // True when it wrote.
    bool Apply(const FootState& s);

  private:
    bool wasActive_ = false;
    FootState last_;
};

}  // namespace convoy
