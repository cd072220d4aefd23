#pragma once
// What the story scripts do to their panels and labels, in one place:
//  - to toggle a panel is to run its open/close tween (a closed panel opens, an open one closes);
//  - to type a line is to start "PlayText" with it on the label's AutoType;
//  - a panel's child by name ("PointText", "Next", "OK").
// A panel without a tween, or a label without an AutoType, is a scene fault: it is written to
// the debug log (naming the caller) and the step does what it can: the panel is switched on or
// off at once, the line is set without typing.
#include <string>
#include <string_view>

namespace convoy {

class GameObject;

namespace story {

void TogglePanel(GameObject* panel, std::string_view caller);
void TypeLine(GameObject* label, const std::string& line, std::string_view caller);
GameObject* ChildNamed(GameObject* parent, std::string_view name);

}  // namespace story
}  // namespace convoy
