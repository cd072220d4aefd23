#pragma once
// An on-screen driving control (a pedal, a steering button or wheel) on a UI element: while the
// pointer holds it down it drives the player's MobileInput, and letting go puts its value back
// to 0. Pedals and buttons give `amount`; a steering wheel steers by how far the pointer has
// been dragged sideways from where it pressed (half the control's width is full lock).
#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/object.h"

namespace convoy {

class MobileInput;

enum class DriveControl {
    Accelerator,
    Brake,
    Handbrake,
    SteerLeft,
    SteerRight,
    SteeringWheel,
    Horn
};

// A UI element that acts while the pointer holds it down (the driving controls here, the combat
// controls of the shooter kit): the UI layout makes it a hold target and the window shades it
// while it is held.
class HoldControl : public Behaviour {};

class OnScreenControl : public HoldControl {
  public:
    DriveControl control = DriveControl::Accelerator;
    float amount = 1;
    ObjectRef input;  // the object with the MobileInput; empty: MobileInput::PlayerInput()

    void Update() override;
    void OnDisable() override;

    bool holding() const { return holding_; }

  private:
    MobileInput* Target() const;
    void Write(float value);
    bool holding_ = false;
};

}  // namespace convoy

CONVOY_ENUM(convoy::DriveControl, "Accelerator", "Brake", "Handbrake", "SteerLeft", "SteerRight",
            "SteeringWheel", "Horn");
