#pragma once
// The on-screen combat controls, for touch play (and the mouse when it is not captured). They
// are UI elements the pointer holds (HoldControl) and they write the player's FPSInput:
//
//   FPSButton  while held: Fire, Zoom, Run or Crouch are held; Jump, Reload, Switch and Use are
//              pressed once when the press begins. Letting go releases what it held.
//   FPSStick   Move: the way the pointer has been dragged from where it pressed, over
//              `range` pixels, is the walking direction (up is forward); a child "Knob" shows
//              it. Look: the pointer's movement while held turns the view, `degreesPerPixel` for
//              each pixel.
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/ui/on_screen_control.h"

namespace convoy {

class FPSInput;

enum class CombatAction { Fire, Zoom, Run, Crouch, Jump, Reload, Switch, Use };
enum class StickKind { Move, Look };

class FPSButton : public HoldControl {
  public:
    CombatAction action = CombatAction::Fire;

    void Update() override;
    void OnDisable() override;

  private:
    void Hold(FPSInput& in, bool on);
    bool holding_ = false;
};

class FPSStick : public HoldControl {
  public:
    StickKind kind = StickKind::Move;
    float range = 60.0f;
    float degreesPerPixel = 0.25f;

    void Update() override;
    void OnDisable() override;

  private:
    void Knob(Vector2 at);
    bool holding_ = false;
    Vector2 last_;
};

}  // namespace convoy

CONVOY_ENUM(convoy::CombatAction, "Fire", "Zoom", "Run", "Crouch", "Jump", "Reload", "Switch",
            "Use");
CONVOY_ENUM(convoy::StickKind, "Move", "Look");
