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
    ObjectRef DisplayObjectiveFamily;  // the objective panel shown at level start
    ObjectRef ObjectiveClearedFamily;  // the objective-cleared panel
    ObjectRef HUD;
    ObjectRef PauseFamily;             // the pause panel (a UITween opens it)
    ObjectRef ControlSelectionFamily;  // the steering-type selection panel
    ObjectRef ControlPanel;            // controls panel (opened and closed by its UITween)
    ObjectRef PlayerCharacter;         // the vehicle root, with its MobileInput
    ObjectRef LeftSteerControl;
    ObjectRef RightSteerControl;
    ObjectRef TiltControl;
    ObjectRef LeftRightBtnControl;
    ObjectRef RaitingPanel;                // shown from level 3
    ObjectRef CurrencyPanel;               // shown from level 5
    ObjectRef LoadingScreen;               // the loading panel of a next-level load
    int ControlSwitch = 0;                 // the steering type last picked on the selection panel
    ObjectRef LoadingImage;                // the loading panel of a return to the main menu
    ObjectRef LoadingText;                 // opened by its UITween on a return to the main menu
    ObjectRef LeftTrack;                   // second track, level 9
    std::vector<ObjectRef> AiEnemy;        // the first two show in level 10
    std::vector<ObjectRef> LeftTrackCars;  // the second track's cars, level 9
    int LevelNumber = 1;                   // the level the scene plays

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
