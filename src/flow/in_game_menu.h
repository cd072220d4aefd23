#pragma once
// The in-level menu of a driving scene: the level's objective at the start (the game waits for
// OK), pause and resume, the choice of on-screen steering (wheel, tilt, buttons), retry, the next
// level and the way back to the main menu. Which extra HUD panels show depends on the level set
// on it: the rating panel from level 3, the currency panel from level 5, the second track with
// its cars in level 9, the first two enemies in level 10 (once the objective is acknowledged).
//
// Picking a steering type on the selection panel (SwitchControls) takes effect, and is kept under
// "ControlType", when the panel's OK (OnControlOk) is pressed.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class InGameMenu : public Behaviour {
  public:
    ObjectRef pauseBtn;
    ObjectRef DisplayObjectiveFamily;
    ObjectRef ObjectiveClearedFamily;
    ObjectRef HUD;
    ObjectRef PauseFamily;  // the pause panel (a UITween opens it)
    ObjectRef ControlSelectionFamily;
    ObjectRef ControlPanel;
    ObjectRef PlayerCharacter;
    ObjectRef LeftSteerControl;
    ObjectRef RightSteerControl;
    ObjectRef TiltControl;
    ObjectRef LeftRightBtnControl;
    ObjectRef RaitingPanel;
    ObjectRef CurrencyPanel;
    ObjectRef LoadingScreen;
    int ControlSwitch = 0;
    ObjectRef LoadingImage;
    ObjectRef LoadingText;  // opened by its UITween on a return to the main menu
    ObjectRef LeftTrack;
    std::vector<ObjectRef> AiEnemy;
    std::vector<ObjectRef> LeftTrackCars;
    int LevelNumber = 1;

    void Awake() override;

    void DisplayObjective();
    void InGameControlls(int x);
    void OnOK();
    void OnPause();
    void OnResume();
    void OnRetry();
    // "LevelNumber" + 1 and its scene: levels up to 6 as the driving scenes expect (6 without
    // the loading screen), 7 to 10 by the level table, past 10 back to the main menu.
    void OnNext();
    void MainMenu();
    void InGameSettings();
    void OnBack();
    void SwitchControls(int x);
    void OnControlOk();

  private:
    static void Show(const ObjectRef& o, bool on);
    static void Tween(const ObjectRef& o, bool open);
};

}  // namespace convoy
