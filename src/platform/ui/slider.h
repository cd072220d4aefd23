#pragma once
// A value between minValue and maxValue. SetValue keeps it within the range and, on a change,
// runs onValueChanged: entries without an argument of their own are given the new value.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace convoy {

class Slider : public Behaviour {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    CallbackList onValueChanged;

    void SetValue(float v);
    // Sets the value without running the change list.
    void SetValueWithoutNotify(float v) { value = Clamped(v); }
    float NormalizedValue() const;
    void AddListener(std::function<void(float)> listener) {
        listeners_.push_back(std::move(listener));
    }

    void Awake() override { value = Clamped(value); }

  private:
    float Clamped(float v) const;
    std::vector<std::function<void(float)>> listeners_;
};

// Runs a change list, handing `value` to the entries that have no argument of their own.
void InvokeWithValue(const CallbackList& list, const Data& value);

}  // namespace convoy
