#pragma once
// An on/off switch. SetIsOn runs onValueChanged on a change (entries without an argument of their
// own are given the new state); clicking it flips it when interactable.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace convoy {

class Toggle : public Behaviour {
  public:
    bool isOn = false;
    bool interactable = true;
    CallbackList onValueChanged;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn = on; }
    // The player's press: flips it when active, enabled and interactable.
    bool Click();
    void ClickOp() { Click(); }
    void AddListener(std::function<void(bool)> listener) {
        listeners_.push_back(std::move(listener));
    }

  private:
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace convoy
