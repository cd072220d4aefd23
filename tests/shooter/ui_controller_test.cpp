// The combat HUD: the opening with and without the intro cut-scenes, the success panel's
// bookkeeping, the survival score and best score, the head-shot badge, pause, and the ways out
// of a level.
#include "shooter/ui_controller.h"

#include "combat_scene.h"
#include "flow/combat_menu.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/graphics/render_settings.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shooter/game_manager.h"
#include "story/cut_scene_manager_new.h"

namespace convoy::testing {
namespace {

class UIControllerTest : public CombatScene {
  protected:
    // Builds the level; `before` runs before its first frame (the components' Start).
    template <class F = void (*)()>
    void Open(
        int index = 2, int level = 2, F before = [] {}) {
        Load("hud.json", index, level, false);
        ui = Get<UIController>("UIController");
        gm = Get<GameManager>("GameManager");
        ASSERT_TRUE(ui && gm);
        before();
        Frame();
    }
    double Opened(const std::string& path, bool open = true) const {
        return FirstAt("tween", "\"path\":\"" + path + "\",\"open\":" + (open ? "true" : "false"));
    }
    std::string TextOf(const std::string& path) const { return Get<Text>(path)->text; }
    UIController* ui = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(UIControllerTest, WithoutCutScenesTheTitleLeadsToTheFirstDialogue) {
    Open();
    // Seen from the first frame: the title opens at once, closes 2.5 s later with its sound,
    // and 2.5 s after that the fade lifts and the level's first panel opens.
    Run(6);
    EXPECT_NEAR(Opened("UI/Title"), 0, kFrame);
    EXPECT_NEAR(Opened("UI/Title", false), 2.5, kFrame + 1e-6);
    EXPECT_NEAR(Opened("UI/Fade", false), 5.0, kFrame + 1e-6);
    EXPECT_NEAR(Opened("UI/Dialogue"), 5.0, kFrame + 1e-6);
    EXPECT_EQ(Played("Audio/DoorOpen"), 1);
    EXPECT_EQ(Count("tween", "UI/Caption"), 0);
}

TEST_F(UIControllerTest, TheIntroChainPlaysEveryCutSceneAndSkipsTheCaptionsItLacks) {
    Open(2, 2, [] { Get<CutSceneManager_New>("GameManager")->hasCutscene = true; });
    RenderSettings::Active().fog = true;
    // Title 0..2.5, its close; the fade lifts at 5 s and the chain starts: 9 s a cut-scene.
    Run(5.0 + 1.5);
    EXPECT_NEAR(Opened("UI/Fade", false), 5.0, kFrame + 1e-6);
    EXPECT_TRUE(Active("Cut Scenes/One"));
    EXPECT_TRUE(Active("UI/Caption1"));
    EXPECT_EQ(Played("Audio/Tap"), 1);  // the first cut-scene's own sound
    Run(9);
    EXPECT_FALSE(Active("Cut Scenes/One"));
    EXPECT_TRUE(Active("Cut Scenes/Two"));
    Run(9);
    EXPECT_TRUE(Active("Cut Scenes/Three"));
    EXPECT_FALSE(Obj("UI/Tutorial")->activeSelf());
    Run(9);
    // Three cut-scenes, three picture captions, two black ones (the third has none).
    for (const char* caption : {"UI/Caption1", "UI/Caption2", "UI/Caption3"})
        EXPECT_EQ(Count("tween", std::string("\"path\":\"") + caption + "\""), 2) << caption;
    EXPECT_EQ(Count("active", "\"path\":\"UI/Black1\",\"value\":true"), 1);
    EXPECT_EQ(Count("active", "\"path\":\"UI/Black2\",\"value\":true"), 1);
    EXPECT_EQ(Count("tween", "\"path\":\"UI/Fade\""), 1 + 2 * 3);
    EXPECT_TRUE(Active("UI/Tutorial"));
    EXPECT_NEAR(Opened("UI/Tutorial"), 5.0 + 27.0, kFrame + 1e-6);
    EXPECT_TRUE(Get<GUIManager>("Minimap Camera")->enabled());
    EXPECT_FALSE(Active("CutScenes_Samaan"));
    EXPECT_FALSE(RenderSettings::Active().fog);
    EXPECT_FALSE(Active("UI/Dialogue"));
}

struct UnlockCase {
    int scene;
    int stored;  // "LevelsUnlocked"
    int after;
};

class LevelsUnlockedTest : public UIControllerTest,
                           public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelsUnlockedTest, CompletingAStoryCombatSceneOpensTheNextCombatLevel) {
    const UnlockCase& c = GetParam();
    PlayerPrefs::SetInt("LevelsUnlocked", c.stored);
    Open(c.scene, 5);
    ui->LevelComplete();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelsUnlocked", -1), c.after);
    EXPECT_EQ(Count("analytics_custom",
                    "\"name\":\"Story Mode , Level" + std::to_string(c.scene) + " Passed, Easy\""),
              1);
    EXPECT_EQ(Count("ads", "\"call\":\"CallInterstitialAd\",\"placement\":\"OnSuccess\""), 1);
    EXPECT_FALSE(Active("UI/MiniMap"));
    auto* music = Get<AudioSource>("GameManager");
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    EXPECT_FLOAT_EQ(music->pitch, 1.25f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, LevelsUnlockedTest,
                         ::testing::Values(UnlockCase{4, 3, 5}, UnlockCase{4, 6, 6},
                                           UnlockCase{4, 4, 5}, UnlockCase{10, 2, 11},
                                           UnlockCase{11, 2, 2}, UnlockCase{12, 12, 12}));

struct SurvivalCase {
    int stored;  // "HIGHSCORE" before the run; -1: never written
    int kills;
    int best;    // "HIGHSCORE" after
    bool wrote;  // the run's end wrote the store
};

class SurvivalTest : public UIControllerTest, public ::testing::WithParamInterface<SurvivalCase> {};

TEST_P(SurvivalTest, TheBestScoreIsStoredOnlyWhenBeatenAndTheFailurePanelShowsIt) {
    const SurvivalCase& c = GetParam();
    if (c.stored >= 0) PlayerPrefs::SetInt("HIGHSCORE", c.stored);
    // The survival button's arena, not only build index 11.
    Open(12, 10, [] { Get<GameManager>("GameManager")->isSurvivalLevel = true; });
    EXPECT_EQ(TextOf("UI/Score"), "0");
    EXPECT_EQ(TextOf("UI/HighScore"), std::to_string(std::max(c.stored, 0)));
    for (int i = 0; i < c.kills; ++i) gm->EnemyKilled();
    EXPECT_EQ(TextOf("UI/Score"), std::to_string(c.kills));
    EXPECT_EQ(TextOf("UI/HighScore"), std::to_string(c.best));
    EXPECT_EQ(PlayerPrefs::GetInt("HIGHSCORE", 0), std::max(c.stored, 0));  // nothing stored yet
    events.clear();
    gm->YouDied();
    Run(5.1);
    EXPECT_EQ(PlayerPrefs::GetInt("HIGHSCORE", 0), c.best);
    EXPECT_EQ(Count("prefs", "\"key\":\"HIGHSCORE\""), c.wrote ? 1 : 0);
    EXPECT_EQ(TextOf("UI/LevelFailedPanel/Reason"),
              "Your final score is " + std::to_string(c.best));
    EXPECT_EQ(Count("analytics_custom",
                    "\"name\":\"Survival Mode , Highscore: " + std::to_string(c.best) + "\""),
              1);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelsUnlocked", 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, SurvivalTest,
                         ::testing::Values(SurvivalCase{-1, 4, 4, true},
                                           SurvivalCase{10, 4, 10, false},
                                           SurvivalCase{10, 10, 10, false},
                                           SurvivalCase{10, 11, 11, true}));

TEST_F(UIControllerTest, TwoHeadShotsKeepTheBadgeUpUntilOneAndAHalfSecondsAfterTheSecond) {
    Open();
    auto* image = Get<Image>("UI/HeadShot");
    ui->Headshot();
    EXPECT_TRUE(Active("UI/HeadShot"));
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    Run(1.0);
    EXPECT_NEAR(image->color.a, 0.5f, 0.02f);  // fading over 2 s
    ui->Headshot();
    EXPECT_TRUE(Active("UI/HeadShot"));
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    Run(1.4);
    EXPECT_TRUE(Active("UI/HeadShot"));
    Run(0.2);
    EXPECT_FALSE(Active("UI/HeadShot"));
    // A later one shows it again.
    ui->Headshot();
    EXPECT_TRUE(Active("UI/HeadShot"));
}

TEST_F(UIControllerTest, PauseFreezesTheGameAndResumeLetsItRun) {
    Open();
    ui->PauseGame();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(Active("UI/Controls"));
    EXPECT_EQ(Count("ads", "\"call\":\"CallInterstitialAd\",\"placement\":\"OnPause\""), 1);
    EXPECT_EQ(Count("ads", "\"call\":\"CallBannerAd\",\"placement\":\"OnPause\""), 1);
    const double frozen = Time::time();
    Run(1);
    EXPECT_EQ(Time::time(), frozen);
    EXPECT_TRUE(Active("UI/PausePanel"));  // its tween runs on real time
    Time::SetTimeScale(0.5f);              // something else slowed the game meanwhile
    ui->ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Active("UI/Controls"));
    Run(0.5);
    EXPECT_FALSE(Active("UI/PausePanel"));
    EXPECT_EQ(Played("Audio/ButtonPress"), 2);
}

TEST_F(UIControllerTest, NextLoadsTheNextLevelsSceneAndPastTheLastOnlyShowsLoading) {
    const std::pair<int, int> table[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 1},  {3, 3},  {4, 1},
                                         {5, 4},  {6, 5}, {7, 9}, {8, 10}, {9, 11}, {10, 12}};
    for (auto [level, scene] : table) EXPECT_EQ(UIController::SceneForNextLevel(level), scene);
    EXPECT_EQ(UIController::SceneForNextLevel(11), -1);

    Open(2, 2);
    ui->LoadNextLevel();
    Frame();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber", 0), 3);
    EXPECT_EQ(Count("scene_loaded", "\"index\":3"), 1);
    EXPECT_EQ(Count("analytics", "\"param\":\"Next\""), 1);

    Open(12, 10);
    events.clear();
    Time::SetTimeScale(0);  // as behind the last level's completion panel
    ui->LoadNextLevel();
    Run(1);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber", 0), 11);
    EXPECT_EQ(Count("scene_loaded"), 0);
    EXPECT_TRUE(Active("UI/LoadingScreen"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(UIControllerTest, RestartAndMainMenuLeaveTheLevelAtFullSpeed) {
    Open(7, 6);
    Time::SetTimeScale(0);
    ui->Restart();
    Frame();
    EXPECT_EQ(Count("scene_loaded", "\"index\":7"), 2);
    EXPECT_EQ(Count("analytics", "\"param\":\"Restart\""), 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Open(7, 6);
    CombatMenu::selectionshow = true;
    ui->GoToMainMenu();
    Frame();
    EXPECT_EQ(Count("scene_loaded", "\"index\":0"), 1);
    EXPECT_FALSE(CombatMenu::selectionshow);
}

TEST_F(UIControllerTest, TheTimedReturnToTheMenuRunsOnRealTimeAndOpensLevelSelection) {
    Open();
    Run(6);  // past the opening
    CombatMenu::selectionshow = false;
    Time::SetTimeScale(0);  // frozen behind an end panel
    ui->GameFinishLoading();
    Run(0.9);
    EXPECT_FALSE(Active("UI/Loading"));
    Run(0.2);
    EXPECT_TRUE(Active("UI/Loading"));
    EXPECT_TRUE(CombatMenu::selectionshow);
    Run(7.7);
    EXPECT_EQ(Count("scene_loaded", "\"index\":0"), 0);
    Run(0.4);
    EXPECT_EQ(Count("scene_loaded", "\"index\":0"), 1);
    CombatMenu::selectionshow = false;
}

TEST_F(UIControllerTest, AMissingInteractButtonIsLoggedAndIgnored) {
    Open();
    ui->InteractButton.Reset();
    ui->RayOnInteractableObject();
    ui->RayNotOnInteractableObject();
    EXPECT_EQ(Count("log", "Interact button not assigned"), 2);
}

TEST_F(UIControllerTest, TheCameraCounterCountsPastItsTotal) {
    Open();
    GameObject* counter = Obj("UI/Score");
    auto* cams = counter->AddComponent<CustomCameraCounter>();
    cams->CounterUI = counter;
    for (int i = 0; i < 7; ++i) cams->UpdateCounter();
    EXPECT_EQ(TextOf("UI/Score"), "7 / 6");
}

}  // namespace
}  // namespace convoy::testing
