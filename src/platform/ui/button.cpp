#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_clicks.h"

namespace convoy {

bool Button::IsClickable() const {
    return interactable && isActiveAndEnabled() && !gameObject().destroyed();
}

bool Button::Click() {
    if (!IsClickable()) return false;
    UIClicks::Notify(*this);
    onClick.Invoke();
    auto copy = listeners_;  // a listener may change the list
    for (auto& l : copy) l();
    return true;
}

CONVOY_COMPONENT(Button) {
    t.field("interactable", &Button::interactable, "whether clicks are taken");
    t.field("onClick", &Button::onClick, "calls made, in order, on a click");
    t.op("Click", &Button::OnClickOp,
         "presses it: runs its on-click list when active and interactable");
    t.op("SetInteractable", &Button::SetInteractable, "lets it be pressed or not");
}

}  // namespace convoy
