#include "shooter/ui_controller.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "ads/ads_utility.h"
#include "flow/combat_menu.h"
#include "flow/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/analytics.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "shooter/game_manager.h"
#include "story/cut_scene_manager_new.h"
#include "story/story_ui.h"

namespace convoy {

namespace {
constexpr const char* kCaller = "UIController";
constexpr int kLastStoryScene = 10;  // the last build index whose completion opens a level
constexpr double kMenuFade = 1.0;
constexpr double kLoadingReturn = 7.0;
constexpr double kFinishedReturn = 8.0;

void Switch(const ObjectRef& o, bool on) {
    if (GameObject* go = o.get()) go->SetActive(on);
}

void Toggle(const ObjectRef& panel) {
    story::TogglePanel(panel.get(), kCaller);
}

// Opens a panel that may be open already (then it stays open).
void Open(GameObject* panel) {
    if (!panel) return;
    if (auto* tween = panel->GetComponent<UITween>())
        tween->Open();
    else
        panel->SetActive(true);
}

std::string SurvivalEventName() {
    return "Survival Mode , Highscore: " +
           std::to_string(PlayerPrefs::GetInt(progress::kHighScore, 0));
}
}  // namespace

std::string UIController::FailureText(int failedHow) {
    switch (failedHow) {
        case 2:
            return "You failed to complete the objective.";
        case 1:
            return "You got caught.";
        case 0:
            return "You ran out of time.";
        default:
            return {};
    }
}

int UIController::SceneForNextLevel(int levelNumber) {
    if (levelNumber < 3) return 1;
    return progress::SceneForLevel(levelNumber).value_or(-1);
}

void UIController::Start() {
    Time::SetTimeScale(1);
    if (GameObject* manager = GameObject::Find("GameManager"))
        gm = manager->GetComponent<GameManager>();
    if (!gm) Debug::LogWarning("UIController: no GameManager on a scene object \"GameManager\"");
    if (SurvivalLevel()) UpdateScore();
    StartCoroutine("StartingShashka");
}

bool UIController::SurvivalLevel() const {
    GameManager* m = gm.get();
    return m && m->isSurvivalLevel;
}

Routine UIController::StartingShashka() {
    GameManager* m = gm.get();
    auto* cutScenes = m ? m->GetComponent<CutSceneManager_New>() : nullptr;
    const bool hasCutscene = cutScenes && cutScenes->hasCutscene;
    Toggle(levelTitle);
    co_await Wait(kTitleSeconds);
    auto* titleSound = levelTitle ? levelTitle->GetComponent<AudioSource>() : nullptr;
    if (hasCutscene) {
        if (titleSound) titleSound->Play();
        Toggle(levelTitle);
        co_await Wait(kTitleSeconds);
        Toggle(FadePanel);
        if ((cutScenes = gm ? gm->GetComponent<CutSceneManager_New>() : nullptr))
            cutScenes->StartCutScenes(0);
    } else {
        Toggle(levelTitle);
        if (titleSound) titleSound->Play();
        co_await Wait(kTitleSeconds);
        Toggle(FadePanel);
        Toggle(TutorialOrDialogueToStartWith);
    }
}

void UIController::UpdateScore() {
    GameManager* m = gm.get();
    if (!m) return;
    const int score = m->enemiesDefeated;
    if (Text* t = ScoreText.get()) t->SetText(std::to_string(score));
    const int best = std::max(PlayerPrefs::GetInt(progress::kHighScore, 0), score);
    if (Text* t = HighScoreText.get()) t->SetText(std::to_string(best));
}

void UIController::SetGameManagerSound(float volume, float pitch) {
    GameObject* manager = GameObject::Find("GameManager");
    auto* source = manager ? manager->GetComponent<AudioSource>() : nullptr;
    if (!source) return;
    source->volume = volume;
    source->pitch = pitch;
}

Text* UIController::FailureLabel() const {
    GameObject* panel = LevelFailedPanel.get();
    if (!panel) return nullptr;
    for (Transform* child : panel->transform().children())
        if (Text* t = child->gameObject().GetComponentInChildren<Text>(true)) return t;
    return nullptr;
}

void UIController::LevelComplete() {
    Switch(MiniMap, false);
    SetGameManagerSound(0.25f, 1.25f);
    std::string event;
    if (SurvivalLevel()) {
        event = SurvivalEventName();
    } else {
        const int scene = SceneManager::GetActiveScene().buildIndex;
        const int unlocked = PlayerPrefs::GetInt(progress::kLevelsUnlocked, 0);
        if (scene >= unlocked && scene <= kLastStoryScene)
            PlayerPrefs::SetInt(progress::kLevelsUnlocked, scene + 1);
        event = "Story Mode , Level" + std::to_string(scene) + " Passed, " +
                PlayerPrefs::GetString(progress::kMode, "Easy");
    }
    Analytics::CustomEvent(event);
    Toggle(LevelCompletePanel);
    Ads::Interstitial(AdPlacement::OnSuccess);
    Ads::Banner(AdPlacement::OnSuccess);
    progress::ReportLevelProgress(progress::kCompleted);
}

void UIController::LevelFailed(int failedHow) {
    Switch(MiniMap, false);
    SetGameManagerSound(0.45f, 0.75f);
    Text* label = FailureLabel();
    if (!label) Debug::LogWarning("UIController: the failure panel has no label");
    const std::string reason = FailureText(failedHow);
    if (label && !reason.empty()) label->SetText(reason);
    if (SurvivalLevel()) {
        const int score = gm->enemiesDefeated;
        if (PlayerPrefs::GetInt(progress::kHighScore, 0) < score)
            PlayerPrefs::SetInt(progress::kHighScore, score);
        Analytics::CustomEvent(SurvivalEventName());
        if (label)
            label->SetText("Your final score is " +
                           std::to_string(PlayerPrefs::GetInt(progress::kHighScore, 0)));
    }
    Toggle(LevelFailedPanel);
    Ads::Interstitial(AdPlacement::OnFailure);
    Ads::Banner(AdPlacement::OnFailure);
    progress::ReportLevelProgress(progress::kFailed);
}

void UIController::DisableMobileControls() {
    Switch(MiniMap, false);
    Switch(controls, false);
}

void UIController::EnableMobileControls() {
    Switch(MiniMap, true);
    Switch(controls, true);
}

void UIController::RayOnInteractableObject() {
    if (!InteractButton) {
        Debug::Log("Interact button not assigned");
        return;
    }
    InteractButton->SetActive(true);
}

void UIController::RayNotOnInteractableObject() {
    if (!InteractButton) {
        Debug::Log("Interact button not assigned");
        return;
    }
    InteractButton->SetActive(false);
}

void UIController::Headshot() {
    StopCoroutine("HeadShotRoutine");
    StartCoroutine("HeadShotRoutine");
}

Routine UIController::HeadShotRoutine() {
    GameObject* badge = HeadShotText.get();
    if (!badge) {
        Debug::LogWarning("UIController: HeadShotText not set");
        co_return;
    }
    Open(badge);
    if (auto* image = badge->GetComponent<Image>()) image->SetAlpha(1);
    StopCoroutine("HeadShotFade");
    StartCoroutine("HeadShotFade");
    co_await Wait(kHeadShotSeconds);
    if ((badge = HeadShotText.get())) {
        if (auto* tween = badge->GetComponent<UITween>()) tween->Close();
        badge->SetActive(false);
    }
}

Routine UIController::HeadShotFade() {
    for (double elapsed = 0; elapsed < kHeadShotFade;) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        GameObject* badge = HeadShotText.get();
        auto* image = badge ? badge->GetComponent<Image>() : nullptr;
        if (!image) co_return;
        image->SetAlpha(float(std::max(0.0, 1.0 - elapsed / kHeadShotFade)));
    }
}

void UIController::PlayButtonSound() {
    if (buttonPress.empty()) return;
    auto* source = GetComponent<AudioSource>();
    if (!source) {
        source = gameObject().AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    source->PlayOneShot(buttonPress);
}

void UIController::PauseGame() {
    Switch(controls, false);
    PlayButtonSound();
    Toggle(PausePanel);
    Time::SetTimeScale(0);
    Ads::Interstitial(AdPlacement::OnPause);
    Ads::Banner(AdPlacement::OnPause);
}

void UIController::ResumeGame() {
    Switch(controls, true);
    Time::SetTimeScale(1);
    PlayButtonSound();
    Toggle(PausePanel);
}

void UIController::LoadNextLevel() {
    PlayButtonSound();
    const int next = progress::AdvanceLevel();
    const int scene = SceneForNextLevel(next);
    Time::SetTimeScale(1);
    if (scene >= 0)
        SceneManager::LoadScene(scene);
    else
        Debug::Log("UIController: no scene plays level " + std::to_string(next));
    Switch(LoadingScreen, true);
    progress::ReportLevelProgress(progress::kNext);
}

void UIController::Restart() {
    PlayButtonSound();
    Time::SetTimeScale(1);
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
    progress::ReportLevelProgress(progress::kRestart);
}

void UIController::GoToMainMenu() {
    PlayButtonSound();
    CombatMenu::selectionshow = false;
    Time::SetTimeScale(1);
    SceneManager::LoadScene(0);
}

void UIController::RateUs() {
    AdsUtility::openRateApp();
}

void UIController::Loading() {
    StartCoroutine(ReturnToMenu(kLoadingReturn), "ReturnToMenu");
}

void UIController::GameFinishLoading() {
    StartCoroutine(ReturnToMenu(kFinishedReturn), "ReturnToMenu");
}

Routine UIController::ReturnToMenu(double wait) {
    if (GameObject* fade = FadePanel.get())
        if (auto* tween = fade->GetComponent<UITween>()) {
            tween->useUnscaledTime = true;
            tween->duration = float(kMenuFade);
        }
    Toggle(FadePanel);
    co_await WaitRealtime(kMenuFade);
    Toggle(FadePanel);
    Switch(loading, true);
    CombatMenu::selectionshow = true;
    co_await WaitRealtime(wait);
    Time::SetTimeScale(1);
    SceneManager::LoadScene(0);
}

void UIController::EnableMinimapOverlay() {
    GameManager* m = gm.get();
    GameObject* cam = m ? m->minimapCam.get() : nullptr;
    auto* overlay = cam ? cam->GetComponent<GUIManager>() : nullptr;
    if (overlay)
        overlay->SetEnabled(true);
    else
        Debug::LogWarning("UIController: the minimap camera has no GUIManager");
}

CONVOY_COMPONENT(UIController) {
    t.field("TutorialOrDialogueToStartWith", &UIController::TutorialOrDialogueToStartWith,
            "panel opened at the end of the opening when the level has no cut-scene");
    t.field("gm", &UIController::gm, "the game manager, found on \"GameManager\" at start");
    t.field("controls", &UIController::controls, "the on-screen touch controls");
    t.field("MiniMap", &UIController::MiniMap, "the minimap display");
    t.field("InteractButton", &UIController::InteractButton,
            "shown while the player looks at something usable");
    t.field("LevelCompletePanel", &UIController::LevelCompletePanel, "the success panel (UITween)");
    t.field("PausePanel", &UIController::PausePanel,
            "the pause panel (UITween, best on unscaled time: the game is frozen behind it)");
    t.field("LevelFailedPanel", &UIController::LevelFailedPanel,
            "the failure panel (UITween); its first child's label carries the reason");
    t.field("levelTitle", &UIController::levelTitle,
            "the opening's title card (UITween, AudioSource)");
    t.field("Tutorial_Intro_Panel", &UIController::Tutorial_Intro_Panel,
            "the tutorial introduction, opened after the intro cut-scenes");
    t.field("FadePanel", &UIController::FadePanel, "full-screen fade (UITween), open at load");
    t.field("timer_UI", &UIController::timer_UI, "holds the countdown's label");
    t.field("buttonPress", &UIController::buttonPress, "sound clip of a button press");
    t.field("loading", &UIController::loading,
            "loading indicator of the timed returns to the main menu");
    t.field("HeadShotText", &UIController::HeadShotText,
            "the \"head shot\" badge (Image, optional UITween)");
    t.field("ScoreText", &UIController::ScoreText, "survival score");
    t.field("HighScoreText", &UIController::HighScoreText, "survival best score");
    t.field("LoadingScreen", &UIController::LoadingScreen, "shown while the next level loads");
    t.op("LevelComplete", &UIController::LevelComplete,
         "opens the success panel; unlocks the next combat level, ads, analytics");
    t.op("LevelFailed", &UIController::LevelFailed,
         "opens the failure panel with the reason's text (0 time, 1 caught, 2 objective)");
    t.op("UpdateScore", &UIController::UpdateScore, "shows the survival score and best score");
    t.op("DisableMobileControls", &UIController::DisableMobileControls,
         "hides the minimap and the on-screen controls");
    t.op("EnableMobileControls", &UIController::EnableMobileControls,
         "shows the minimap and the on-screen controls");
    t.op("RayOnInteractableObject", &UIController::RayOnInteractableObject,
         "shows the interact button");
    t.op("RayNotOnInteractableObject", &UIController::RayNotOnInteractableObject,
         "hides the interact button");
    t.op("Headshot", &UIController::Headshot, "shows the head-shot badge for 1.5 s");
    t.op("PauseGame", &UIController::PauseGame,
         "freezes the game behind the pause panel, with an interstitial and a banner");
    t.op("ResumeGame", &UIController::ResumeGame, "closes the pause panel and lets time run");
    t.op("LoadNextLevel", &UIController::LoadNextLevel,
         "advances \"LevelNumber\" and loads the scene of that level");
    t.op("Restart", &UIController::Restart, "loads the level's scene again");
    t.op("GoToMainMenu", &UIController::GoToMainMenu, "loads the main menu");
    t.op("RateUs", &UIController::RateUs, "opens the game's store page for a rating");
    t.op("Loading", &UIController::Loading,
         "fades, shows the loading indicator and returns to level selection after 8 s");
    t.op("GameFinishLoading", &UIController::GameFinishLoading,
         "fades, shows the loading indicator and returns to level selection after 9 s");
    t.op("StartingShashka", &UIController::StartingShashka,
         "the level's opening: title card, then the cut-scenes or the first panel");
    t.op("HeadShotRoutine", &UIController::HeadShotRoutine,
         "shows the head-shot badge, fading, and hides it 1.5 s later");
    t.op("HeadShotFade", &UIController::HeadShotFade,
         "fades the head-shot badge's image out over 2 s");
}

}  // namespace convoy
