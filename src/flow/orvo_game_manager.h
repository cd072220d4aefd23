#pragma once
// The transport level's play manager: answers the in-level buttons (pause, resume, next level,
// retry, restart, main menu), owns the level's loading screen and its progress bar, and runs
// the next-level load behind it. The pause, completion and failure panels' buttons are bound to
// its operations in the scene; no component calls them.
//
// Scene set-up:
//   Panels[0]                 the pause panel (a UITween on it opens and closes it)
//   PanelActivatorBtn[0]      the pause button
//   HUD                       the driving HUD (gauges, controls)
//   LoadingScreen             the full-screen loading panel (prefab "LoadingScreen")
//   LoadingScreenProgressBar  the object whose Image fill amount shows the progress
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"

namespace convoy {

class OrvoGameManager : public Behaviour {
  public:
    // Copy of "LevelNumber" taken when the manager is created (kept in step by OnNext).
    int LevelNumber = 0;
    std::vector<Ref<Transform>> Panels;
    std::vector<ObjectRef> PanelActivatorBtn;
    ObjectRef HUD;
    ObjectRef LoadingScreen;
    ObjectRef LoadingScreenProgressBar;
    // The next-level load, held back until the bar is full; empty until OnNext starts one.
    std::shared_ptr<AsyncOperation> async;

    void Awake() override;

    // Opens the pause panel, hides the pause button and the HUD, freezes the game after 1 s of
    // game time (the panel animates in meanwhile) and requests a banner and an interstitial at
    // OnPause.
    void OnPause();
    // Hides the banner, closes the pause panel, shows the pause button and the HUD and sets the
    // time scale to 1. A pause still pending (resume within its first second) is cancelled.
    void OnResume();
    // Hides the banner, unfreezes, advances "LevelNumber", unlocks that level and loads its
    // scene behind the loading bar. Past level 10 (no scene) it returns to the main menu.
    void OnNext();
    // Time scale 1, hides the banner, shows the loading screen, reloads the active scene.
    void OnRetry();
    // As OnRetry, keeping the banner.
    void OnReStart();
    // Time scale 1, hides the banner, shows the loading screen, loads build index 0.
    void ToMainMenu();

    // Internal routines (registered so that they can be seen and started by name).
    Routine PauseGameInSeconds(float time);
    Routine LoadScene(int buildIndex);
    Routine Progressbar();
    void ActiveScene();

  private:
    void ShowLoadingScreen();
    void SetPauseControls(bool visible);
    void TogglePausePanel();
    void ReloadActiveScene();
};

}  // namespace convoy
