#pragma once
// What the boot screens need of the combat mode's menu (MainMenuController, a shooter-mode
// component): showing its two panels, and the flag with which the combat HUD, returning from a
// combat level, asks the boot to open level selection at once. The menu implements this; the
// boot finds it on the menu root. Shooter-mode code uses the flow, never the other way round.
#include "platform/core/component.h"

namespace convoy {

class CombatMenu : public Behaviour {
  public:
    // Set before a return to the menu scene: the boot skips its screens and opens level selection.
    static bool selectionshow;

    virtual void ShowMainPanel() = 0;
    virtual void ShowLevelSelection() = 0;
};

}  // namespace convoy
