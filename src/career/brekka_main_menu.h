#pragma once
// The bus career's menu (in the main menu scene, opened from the main menu): Play shows the two
// game types, either of which opens the bus store (BusSelection on the same object); from the
// store, Select goes on to the level selection (game type 1) or straight into the timed town
// run of scene 13 (game type 0). Settings hold the on-screen steering type ("ControlType"), and
// the rate pop-up and the exit question share the Yes/No/Cancel buttons through `operation`.
//
// Starting anything writes "GameMode" = "Career" first, and the level it plays: a chosen
// level's id, 0 for a free roam of the town, 13 for the timed run (the scene of a level id above
// 9 is the one of that build index).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Toggle;
class Text;

class BrekkaMainMenu : public Behaviour {
  public:
    ObjectRef ConformationDialogue;
    ObjectRef RatePopUp;
    ObjectRef LevelSelection;
    ObjectRef SettingsPannel;
    ObjectRef SkinSelection;
    ObjectRef MainMenu;
    ObjectRef Camera;
    ObjectRef MissionModeBtn;
    ObjectRef SimulationModeBtn;
    ObjectRef PlayBtn;
    ObjectRef RateUsBtn;
    ObjectRef MoreAppsbtn;
    Ref<Toggle> ControlType1;
    Ref<Toggle> ControlType2;
    Ref<Toggle> ControlType3;
    Ref<Text> InformationText;
    Ref<Text> CashText;
    ObjectRef LoadImage;
    ObjectRef LoadingText;
    int cash = 0;
    std::string operation;
    int GameType = 1;
    std::vector<ObjectRef> PlayerCharacters;
    std::string backOperation;
    ObjectRef PlayerSking;

    static constexpr int kFreeRoamLevel = 0;
    static constexpr int kTimedRunScene = 13;

    void Start() override;

    void OnPlay();
    void LevelSelect(int x);
    void OnSelect();
    void OnLevelSelect(GameObject* LevelItem);
    void FreeRoam();
    void ToMainMenu();
    void OnSettings();
    void OnCancel();
    void ControlType(int Control);
    void OnRateUs();
    void OnNotNow();
    void OnExit();
    void OnYes();
    void OnNo();
    void OnBack();
    void KeepRunninAnimation();
    void OnInstruction() {}
    void OnMoreApps() {}

    Routine ChooseGameType(int x);
    Routine OpenLevelSelection();
    Routine BackToStore();

  private:
    void ShowLoading();
    std::string Operation() const;  // `operation` in lower case
};

}  // namespace convoy
