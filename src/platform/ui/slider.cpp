#include "platform/ui/slider.h"

#include <cmath>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

// An entry whose target is gone or whose call fails is logged, and the rest still run.
void InvokeWithValue(const CallbackList& list, const Data& value) {
    for (const CallbackEntry& e : list.entries) {
        GameObject* go = e.target.get();
        if (!go) {
            Debug::LogError("Callback: the target of " + e.op + " no longer exists");
            continue;
        }
        std::string error;
        OpArg arg{e.arg.IsNull() ? value : e.arg, e.objectArg};
        if (!Registry::CallOn(*go, e.component, e.op, arg, &error))
            Debug::LogError("Callback: " + error);
    }
}

float Slider::Clamped(float v) const {
    // Sorting the bounds lets a slider have minValue above maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const {
    return Mathf::InverseLerp(minValue, maxValue, Clamped(value));
}

void Slider::SetValue(float v) {
    float c = Clamped(v);
    // Compares after clamping: on a 0..1 slider already at 1, SetValue(5) notifies nobody.
    if (c == value) return;
    value = c;
    InvokeWithValue(onValueChanged, Data(value));
    // The copy lets a listener change the list. Each call reads the member afresh, so if a
    // listener sets the value again, later ones get the newer value.
    auto copy = listeners_;
    for (auto& l : copy) l(value);
}

CONVOY_COMPONENT(Slider) {
    t.field("minValue", &Slider::minValue, "lowest value");
    t.field("maxValue", &Slider::maxValue, "highest value");
    t.field("value", &Slider::value, "current value, kept within the range");
    t.field("wholeNumbers", &Slider::wholeNumbers, "round the value to whole numbers");
    t.field("interactable", &Slider::interactable, "whether the player can drag it");
    t.field("onValueChanged", &Slider::onValueChanged,
            "calls made on a change (given the value when they name no argument)");
    t.op("SetValue", &Slider::SetValue,
         "sets the value, within its range (its on-change list runs when it changes)");
}

}  // namespace convoy
