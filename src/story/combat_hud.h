#pragma once
// What the intro cut-scene chain needs of the combat HUD (UIController, a shooter-mode
// component): its fade panel, the tutorial introduction it opens when the chain is over, and the
// minimap overlay it shows then. The HUD implements this; the chain finds it on the scene object
// "UIController". Shooter-mode code uses the story toolkit, never the other way round.
#include "platform/core/component.h"

namespace convoy {

class GameObject;

class CombatHud : public Behaviour {
  public:
    virtual GameObject* FadePanelObject() const = 0;
    virtual GameObject* TutorialIntroPanelObject() const = 0;
    // Switches on the overlay that draws the minimap camera's picture (the game manager's
    // minimap camera carries it).
    virtual void EnableMinimapOverlay() = 0;
};

}  // namespace convoy
