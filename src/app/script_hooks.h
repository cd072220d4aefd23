#pragma once
// What the script runner reaches through others: the autopilot and the vehicle's driving input.
// The autopilot fills its hook when it is built in (an empty hook makes an "autopilot" step fail
// with "autopilot not available"). Without a drive hook, "drive" steps set the accelerator,
// brake, steering and handbrake fields of the scene's MobileInput through the registry.
#include <functional>
#include <string>

namespace convoy {
namespace ScriptHooks {

// Turns the autopilot on or off; false with *error when it cannot.
using AutopilotSwitch = std::function<bool(bool on, std::string* error)>;
void SetAutopilot(AutopilotSwitch hook);
const AutopilotSwitch& Autopilot();

// Holds the pedals, the steering and the handbrake: accelerator, brake and handbrake 0..1, steer
// -1 (left) .. 1 (right). Called before every frame while a drive is held, and once with all 0
// when the script lets go.
using DriveInput = std::function<bool(float accelerator, float brake, float steer, float handbrake,
                                      std::string* error)>;
void SetDrive(DriveInput hook);
const DriveInput& Drive();

}  // namespace ScriptHooks
}  // namespace convoy
