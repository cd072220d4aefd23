#pragma once
// Every click a button or a toggle takes (from the pointer, a script or the autopilot), told to
// whoever listens across the UI: the interface's click sound hears them here. Listeners hear a
// click before the control's own calls run (those may switch the control off or leave the
// scene).
#include <functional>

namespace convoy {

class Behaviour;

struct UIClicks {
    // Returns an id for RemoveListener.
    static int AddListener(std::function<void(const Behaviour& control)> listener);
    static void RemoveListener(int id);
    // Button::Click and Toggle::Click call this.
    static void Notify(const Behaviour& control);
};

}  // namespace convoy
