#include "platform/vehicle/drive_keys.h"

#include <algorithm>

#include "platform/vehicle/vehicle.h"

namespace convoy {

bool DriveKeys::Apply(const DriveState& s) {
    float accel = s.up ? 1.0f : 0.0f, brake = s.down ? 1.0f : 0.0f,
          hand = s.handbrake ? 1.0f : 0.0f;
    float steer = (s.right ? 1.0f : 0.0f) - (s.left ? 1.0f : 0.0f);
    float horn = s.horn || s.padHorn ? 1.0f : 0.0f;
    bool any = s.up || s.down || s.left || s.right || s.handbrake || s.horn;
    if (s.padSteer != 0 || s.padAccelerator > 0 || s.padBrake > 0 || s.padHandbrake || s.padHorn) {
        any = true;
        if (s.padSteer != 0) steer = std::clamp(s.padSteer, -1.0f, 1.0f);
        accel = std::max(accel, std::min(1.0f, s.padAccelerator));
        brake = std::max(brake, std::min(1.0f, s.padBrake));
        if (s.padHandbrake) hand = 1;
    }
    if (!any && !wasActive_) return false;
    wasActive_ = any;
    MobileInput* input = MobileInput::PlayerInput();
    if (!input) return false;
    input->accelerator = accel;
    input->brake = brake;
    input->steering = steer;
    input->handbrake = hand;
    input->horn = horn;
    return true;
}

}  // namespace convoy
