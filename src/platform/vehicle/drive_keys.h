#pragma once
// The player's driving controls from keys and a game pad. They reach the vehicle only through
// the MobileInput values, and only while the player uses them: idle keys never overwrite what
// the on-screen controls or the autopilot set, and letting go of every key puts the values
// back to 0 once, as lifting a finger off the pedals does.

namespace convoy {

struct DriveState {
    bool up = false, down = false, left = false, right = false,
         handbrake = false,    // W/S/A/D or arrows, Space
        horn = false;          // H
    float padSteer = 0;        // left stick, -1..1 (dead zone already taken out)
    float padAccelerator = 0;  // right trigger, 0..1
    float padBrake = 0;        // left trigger, 0..1
    bool padHandbrake = false;
    bool padHorn = false;
};

class DriveKeys {
  public:
    // Writes the player's MobileInput (MobileInput::PlayerInput) when the controls are in use
    // or were just let go. True when it wrote.
    bool Apply(const DriveState& s);

  private:
    bool wasActive_ = false;
};

}  // namespace convoy
