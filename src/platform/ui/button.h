#pragma once
// A pressable button. Its on-click list (set in the scene: target object, operation, optional
// argument) runs in order when it is clicked while active, enabled and interactable. Code may
// add listeners of its own too.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace convoy {

class Button : public Behaviour {
  public:
    bool interactable = true;
    CallbackList onClick;

    // A click: the pointer, a script or the autopilot. False when the button ignored it
    // (inactive, disabled or not interactable).
    bool Click();
    // Whether a click would be taken now.
    bool IsClickable() const;
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void SetInteractable(bool on) { interactable = on; }
    void OnClickOp() { Click(); }

  private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace convoy
