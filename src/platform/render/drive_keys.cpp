/*
 * Merges keyboard and pad state into four control values and writes them by field name into the
 * player's input component. wasActive_ remembers whether the last call saw any use, so the call
 * after release still passes the idle check and sends zeros.
 */
#include "platform/render/drive_keys.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/graphics/on_screen_control.h"

namespace convoy {

bool DriveKeys::Apply(const DriveState& s) {
    float accel = s.up ? 1.0f : 0.0f, brake = s.down ? 1.0f : 0.0f,
          hand = s.handbrake ? 1.0f : 0.0f;
    float steer = (s.right ? 1.0f : 0.0f) - (s.left ? 1.0f : 0.0f);
    bool any = s.up || s.down || s.left || s.right || s.handbrake;
    if (s.padSteer != 0 || s.padAccelerator > 0 || s.padBrake > 0 || s.padHandbrake) {
        any = true;
        // Pad steering replaces the keys' value, while pedals take the larger one: D with stick
        // 0.3 steers 0.3, W with trigger 0.4 stays 1.
        if (s.padSteer != 0) steer = std::clamp(s.padSteer, -1.0f, 1.0f);
        accel = std::max(accel, std::min(1.0f, s.padAccelerator));
        brake = std::max(brake, std::min(1.0f, s.padBrake));
        if (s.padHandbrake) hand = 1;
    }
    if (!any && !wasActive_) return false;
    wasActive_ = any;
    Component* input = OnScreenControl::PlayerInput();
    if (!input) return false;
    Registry::SetField(*input, "accelerator", Data(accel), nullptr);
    Registry::SetField(*input, "brake", Data(brake), nullptr);
    Registry::SetField(*input, "steering", Data(steer), nullptr);
    Registry::SetField(*input, "handbrake", Data(hand), nullptr);
    return true;
}

}  // namespace convoy
