#pragma once
// The transport game's menu, on the menu camera: the first screen over a slowly drifting 3D
// backdrop (the camera eases 1% of the way to its station every physics step and moves on to the
// next station every 7 s), level selection, the start of a level behind the loading bar, and the
// rate, more-games, privacy and exit buttons.
//
// Starting a level: "LevelNo" takes the pressed button's id on every press; an open level (key
// above 0) also writes "LevelNumber" and "GameMode" = "Campaign", shows the loading screen,
// requests an interstitial at Gameplay, hides the banner and loads the level's scene, which comes
// in once the bar is full (about ten seconds). A locked level loads nothing. Every press sends
// "LevelProgression" "Started". While a level is loading, further level presses are ignored, and
// a level without a scene starts no loading screen.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"

namespace convoy {

class OrvoMainMenuBackground : public Behaviour {
  public:
    ObjectRef LoadingScreen;
    ObjectRef LoadingScreenProgressBar;
    ObjectRef LevelSelectionScreen;
    std::vector<Ref<Transform>> CameraPoints;
    int PointToStart = 0;
    std::shared_ptr<AsyncOperation> async;  // the level load in progress
    ObjectRef FirstScreen;                  // play, combat, rate, more games, privacy, exit
    ObjectRef appExitPopUp;

    void Start() override;
    void FixedUpdate() override;

    void OnPlay();
    void OnBack();
    void OnLevelSelect(GameObject* LevelItem);
    void RateBtnClicked();
    void MoreBtnClicked();
    void PrivacyBtnClicked();
    void Exit_Button();
    void AppExitClicked(std::string senderPAram);

    Routine ChangeLocation();
    Routine LoadScene(int LevelNumber);
    Routine Progressbar();
    void ActiveScene();

    // The build index a level button loads: ids up to 2 play in scene 1, the others as the level
    // table says; -1 for an id without a scene.
    static int SceneOfLevel(int id);

  private:
    Transform* Station() const;
    void TweenLevelSelection(bool open);
};

}  // namespace convoy
