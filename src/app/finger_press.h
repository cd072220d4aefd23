#pragma once
// A press on a button as a player's finger would make it: in the middle of the part of it that
// is on the screen, through the layout the window draws and hit-tests, so that it lands on
// whatever is on top there (a panel over it, a fade, the loading screen). Script clicks and the
// autopilot press buttons this way.
#include <string>

#include "platform/core/math.h"
#include "platform/ui/ui_layout.h"

namespace convoy {

class GameObject;

struct FingerAim {
    UILayout layout;
    Vector2 at;
    std::string refusal;          // why no press can be made there; empty when it can
    GameObject* onTop = nullptr;  // what takes the press when it is not the button itself
};

// Where a press on `button` would go now.
FingerAim AimAtButton(GameObject* button);
// The pointer goes down and up there.
void PressAt(const FingerAim& aim);

}  // namespace convoy
