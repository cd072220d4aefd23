#pragma once
// The lock of one level button of the transport menu's level selection. When the button is
// created it settles the level's key ("LevelLocked" + ID): on the first run (no key yet) it writes
// the value set on the button; afterwards it takes the stored value. The padlock is hidden only
// for a stored 1. Level 1 is always open.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class LevelUnlocker : public Behaviour {
  public:
    // Set on the button: the value written on the first run (1 = unlocked); then the stored value.
    int levelLocked = 0;
    // The level id of the button, 1 to 10.
    int ID = 1;
    // The padlock shown over a locked button.
    ObjectRef lockImage;

    void Awake() override;

  private:
    void HideLock();
};

}  // namespace convoy
