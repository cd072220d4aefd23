#pragma once
// The HUD and panels of the on-foot combat levels, on the scene object "UIController".
//
// The level opens with its title card (2.5 s), then either the intro cut-scene chain (when the
// CutSceneManager_New on "GameManager" says hasCutscene) or the first tutorial or dialogue
// panel, 2.5 s after the title has gone, behind a fade. During play it shows the score (in
// survival), the on-screen controls and minimap, the interact button while the player looks at
// something usable, and the "head shot" badge (up 1.5 s after the latest head shot). The game
// manager raises the end panels through LevelComplete and LevelFailed, which also request the
// ads, report the level's progress and keep the two stored values of the combat mode: the best
// survival score ("HIGHSCORE", only ever raised, in every arena whose game manager says
// isSurvivalLevel) and the combat levels open in the combat menu ("LevelsUnlocked").
//
// Pause freezes the game (time scale 0) behind its panel, whose tween should run on unscaled
// time; Resume lets it run again. Every way out of the level (next, restart, main menu, the timed
// returns) sets the time scale back to 1 first.
#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "story/combat_hud.h"

namespace convoy {

class GameManager;
class Text;

class UIController : public CombatHud {
  public:
    ObjectRef TutorialOrDialogueToStartWith;
    Ref<GameManager> gm;
    ObjectRef controls;
    ObjectRef MiniMap;
    ObjectRef InteractButton;
    ObjectRef LevelCompletePanel;
    ObjectRef PausePanel;
    ObjectRef LevelFailedPanel;
    ObjectRef levelTitle;
    ObjectRef Tutorial_Intro_Panel;
    ObjectRef FadePanel;
    ObjectRef timer_UI;
    std::string buttonPress = "Audio/ButtonPress";
    ObjectRef loading;
    ObjectRef HeadShotText;
    Ref<Text> ScoreText;
    Ref<Text> HighScoreText;
    ObjectRef LoadingScreen;

    static constexpr double kTitleSeconds = 2.5;
    static constexpr double kHeadShotSeconds = 1.5;
    static constexpr double kHeadShotFade = 2.0;

    void Start() override;

    void LevelComplete();
    void LevelFailed(int failedHow);
    void UpdateScore();
    void DisableMobileControls();
    void EnableMobileControls();
    void RayOnInteractableObject();
    void RayNotOnInteractableObject();
    void Headshot();
    void PauseGame();
    void ResumeGame();
    void LoadNextLevel();
    void Restart();
    void GoToMainMenu();
    void RateUs();
    void Loading();
    void GameFinishLoading();

    Routine StartingShashka();
    Routine HeadShotRoutine();
    Routine HeadShotFade();
    Routine ReturnToMenu(double wait);

    // The text on the failure panel for a reason, or "" for a reason that leaves it as it is.
    static std::string FailureText(int failedHow);
    // The build index that "Next" loads for a level number, or -1 past the last level.
    static int SceneForNextLevel(int levelNumber);

    // CombatHud
    GameObject* FadePanelObject() const override { return FadePanel.get(); }
    GameObject* TutorialIntroPanelObject() const override { return Tutorial_Intro_Panel.get(); }
    void EnableMinimapOverlay() override;

  private:
    void PlayButtonSound();
    void SetGameManagerSound(float volume, float pitch);
    bool SurvivalLevel() const;
    Text* FailureLabel() const;
};

}  // namespace convoy
