#pragma once
// Plays the open/close tween of its own panel: one PlayAnim() opens a closed panel, the next
// closes it. `delay` is read by the menus that schedule the call (each item of a menu comes in
// after its own delay).
#include "platform/core/component.h"

namespace convoy {

class PlayUIAnim : public Behaviour {
  public:
    // Seconds of game time after which the owning menu plays this item's animation.
    float delay = 0.0f;

    void PlayAnim();
};

}  // namespace convoy
