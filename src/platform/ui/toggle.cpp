#include "platform/ui/toggle.h"

#include "platform/core/registry.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_clicks.h"

namespace convoy {

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    InvokeWithValue(onValueChanged, Data(isOn));
    // Loops over a copy, so a listener may call AddListener without invalidating the iteration.
    auto copy = listeners_;
    for (auto& l : copy) l(isOn);
}

bool Toggle::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    UIClicks::Notify(*this);
    SetIsOn(!isOn);
    return true;
}

CONVOY_COMPONENT(Toggle) {
    t.field("isOn", &Toggle::isOn, "the switch's state");
    t.field("interactable", &Toggle::interactable, "whether the player can flip it");
    t.field("onValueChanged", &Toggle::onValueChanged,
            "calls made on a change (given the state when they name no argument)");
    t.op("SetIsOn", &Toggle::SetIsOn, "sets the state (its on-change list runs when it changes)");
    t.op("Click", &Toggle::ClickOp,
         "the player's press: flips it when active, enabled and interactable");
}

}  // namespace convoy
