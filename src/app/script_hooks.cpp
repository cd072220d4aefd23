/*
 * Keeps one autopilot hook and one drive hook in function-local statics, so a setter called during
 * static initialisation finds its slot built. Setting again replaces the hook.
 */
#include "app/script_hooks.h"

namespace convoy {
namespace ScriptHooks {

static AutopilotSwitch& AutopilotSlot() {
    static AutopilotSwitch hook;
    return hook;
}
static DriveInput& DriveSlot() {
    static DriveInput hook;
    return hook;
}
void SetAutopilot(AutopilotSwitch hook) {
    AutopilotSlot() = std::move(hook);
}
const AutopilotSwitch& Autopilot() {
    return AutopilotSlot();
}
void SetDrive(DriveInput hook) {
    DriveSlot() = std::move(hook);
}
const DriveInput& Drive() {
    return DriveSlot();
}

}  // namespace ScriptHooks
}  // namespace convoy
