#pragma once
// The boot sequence in front of the combat menu: fades, the disclaimer (first visit of the menu
// scene in a run only), then the menu. A return from a combat level (CombatMenu::selectionshow)
// skips all of it and opens level selection at once.
//
// The first visit takes 9 s of game time (2 s, fade, 1 s, fade and the disclaimer goes, 4 s,
// fade, 2 s); a later one 2 s. At the end the menu camera ("Main Camera") plays its music and
// starts its animator; without it "Main Camera Not Found" is logged.
//
// It sets the time scale to 1 when it is created: in a scene that also asks the consent question,
// put it before the ConsentScript, which then freezes the game again while the question is due.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class CombatMenu;

class loading : public Behaviour {
  public:
    ObjectRef Mainmenu;
    ObjectRef MenuPanel;
    ObjectRef fadePanel;
    ObjectRef disclaimer;
    ObjectRef backButton;
    // The disclaimer has not been shown yet in this run.
    static bool mIsFirstTime;

    void Awake() override;
    Routine st();

  private:
    void PlayFade();
    void ShowMenu();
    void StartMenuCamera();
    CombatMenu* Controller() const;
};

}  // namespace convoy
