#include "flow/orvo_game_manager.h"

#include "ads/ads_manager.h"
#include "flow/loading_bar.h"
#include "flow/progress_keys.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

namespace {
constexpr const char* kPauseRoutine = "PauseGameInSeconds";
constexpr float kPauseDelay = 1.0f;
}  // namespace

void OrvoGameManager::Awake() {
    LoadingBar::SetFill(LoadingScreenProgressBar.get(), 0.0f);
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
}

void OrvoGameManager::TogglePausePanel() {
    Transform* panel = Panels.empty() ? nullptr : Panels.front().get();
    if (!panel) {
        Debug::LogWarning("OrvoGameManager: pause panel not set");
        return;
    }
    if (UITween* tween = panel->gameObject().GetComponent<UITween>()) {
        tween->Toggle();
    } else {
        // A panel without a tween still opens and closes, just without the animation.
        panel->gameObject().SetActive(!panel->gameObject().activeSelf());
    }
}

void OrvoGameManager::SetPauseControls(bool visible) {
    if (GameObject* button = PanelActivatorBtn.empty() ? nullptr : PanelActivatorBtn.front().get())
        button->SetActive(visible);
    else
        Debug::LogWarning("OrvoGameManager: pause button not set");
    if (GameObject* hud = HUD.get())
        hud->SetActive(visible);
    else
        Debug::LogWarning("OrvoGameManager: HUD not set");
}

void OrvoGameManager::ShowLoadingScreen() {
    if (GameObject* screen = LoadingScreen.get())
        screen->SetActive(true);
    else
        Debug::LogWarning("OrvoGameManager: LoadingScreen not set");
}

void OrvoGameManager::OnPause() {
    TogglePausePanel();
    SetPauseControls(false);
    // One pending pause at a time: a second press restarts its second.
    StopCoroutine(kPauseRoutine);
    StartCoroutine(PauseGameInSeconds(kPauseDelay), kPauseRoutine);
    Ads::Banner(AdPlacement::OnPause);
    Ads::Interstitial(AdPlacement::OnPause);
}

Routine OrvoGameManager::PauseGameInSeconds(float time) {
    co_await Wait(time);
    Time::SetTimeScale(0.0f);
}

void OrvoGameManager::OnResume() {
    // A resume inside the pause's first second withdraws the pending freeze, so the game never
    // stops with its pause panel closed.
    StopCoroutine(kPauseRoutine);
    Ads::HideBanner();
    TogglePausePanel();
    SetPauseControls(true);
    Time::SetTimeScale(1.0f);
}

void OrvoGameManager::OnNext() {
    // A next-level load, once started, runs to its end: a second press must neither skip a
    // level nor queue a second held-back load that nothing would ever let in.
    if (async && !async->isDone()) return;
    Ads::HideBanner();
    StopCoroutine(kPauseRoutine);
    if (Time::timeScale() == 0.0f) Time::SetTimeScale(1.0f);
    const int next = PlayerPrefs::GetInt(progress::kLevelNumber, 0) + 1;
    const std::optional<int> scene = progress::SceneForLevel(next);
    if (!scene) {
        // Past the last level there is no scene to load: back to the main menu rather than a
        // loading bar with nothing behind it. The stored level stays the last one played.
        ToMainMenu();
        return;
    }
    PlayerPrefs::SetInt(progress::kLevelNumber, next);
    LevelNumber = next;
    GameObject* bar = LoadingScreenProgressBar.get();
    LoadingBar::SetFill(bar, 0.0f);
    ShowLoadingScreen();
    LoadingBar::SetFill(bar, 0.0f);
    StopCoroutine("Progressbar");
    StartCoroutine(Progressbar(), "Progressbar");
    progress::UnlockLevel(next);
    StartCoroutine(LoadScene(*scene), "LoadScene");
}

Routine OrvoGameManager::LoadScene(int buildIndex) {
    async = SceneManager::LoadSceneAsync(buildIndex);
    async->allowSceneActivation = false;
    co_await async;
}

Routine OrvoGameManager::Progressbar() {
    ShowLoadingScreen();
    LoadingBar::Step(LoadingScreenProgressBar.get());
    co_await Wait(LoadingBar::kInterval);
    if (LoadingBar::Full(LoadingScreenProgressBar.get()))
        ActiveScene();
    else
        StartCoroutine(Progressbar(), "Progressbar");
}

void OrvoGameManager::ActiveScene() {
    if (async) async->allowSceneActivation = true;
}

void OrvoGameManager::ReloadActiveScene() {
    const int index = SceneManager::GetActiveScene().buildIndex;
    if (index < 0) {
        Debug::LogError("OrvoGameManager: the active scene has no build index to reload");
        return;
    }
    SceneManager::LoadScene(index);
}

void OrvoGameManager::OnRetry() {
    StopCoroutine(kPauseRoutine);
    Time::SetTimeScale(1.0f);
    Ads::HideBanner();
    ShowLoadingScreen();
    ReloadActiveScene();
}

void OrvoGameManager::OnReStart() {
    StopCoroutine(kPauseRoutine);
    Time::SetTimeScale(1.0f);
    ShowLoadingScreen();
    ReloadActiveScene();
}

void OrvoGameManager::ToMainMenu() {
    StopCoroutine(kPauseRoutine);
    Time::SetTimeScale(1.0f);
    Ads::HideBanner();
    ShowLoadingScreen();
    SceneManager::LoadScene(0);
}

CONVOY_COMPONENT(OrvoGameManager) {
    t.field("LevelNumber", &OrvoGameManager::LevelNumber,
            "copy of \"LevelNumber\" read when the manager is created (not set in the scene)");
    t.field("Panels", &OrvoGameManager::Panels,
            "panel transforms; the first is the pause panel (UITween)");
    t.field("PanelActivatorBtn", &OrvoGameManager::PanelActivatorBtn,
            "objects; the first is the pause button");
    t.field("HUD", &OrvoGameManager::HUD, "the driving HUD, hidden while paused");
    t.field("LoadingScreen", &OrvoGameManager::LoadingScreen, "full-screen loading panel");
    t.field("LoadingScreenProgressBar", &OrvoGameManager::LoadingScreenProgressBar,
            "object whose Image fill amount (0..1) shows the loading progress");
    // Pause button: opens the pause panel, hides the pause button and HUD, freezes the game
    // after 1 s, banner and interstitial at OnPause.
    t.op("OnPause", &OrvoGameManager::OnPause,
         "freezes the game after a second and opens the pause panel, with a banner and an "
         "interstitial");
    // Pause panel's resume: hides the banner, closes the panel, shows button and HUD, time
    // scale 1; cancels a freeze still pending.
    t.op("OnResume", &OrvoGameManager::OnResume,
         "closes the pause panel, shows the HUD and lets time run");
    // Completion panel's next: "LevelNumber" + 1, unlocks it, loads its scene behind the bar
    // (0.01 every 0.1 s, let in when full). Past level 10: the main menu.
    t.op("OnNext", &OrvoGameManager::OnNext,
         "advances \"LevelNumber\", unlocks it and loads its scene behind the loading bar");
    // Retry: time scale 1, hides the banner, loading screen, reloads the active scene.
    t.op("OnRetry", &OrvoGameManager::OnRetry,
         "reloads the active scene behind the loading screen");
    // Restart: as OnRetry, keeping the banner.
    t.op("OnReStart", &OrvoGameManager::OnReStart, "as OnRetry, keeping the banner");
    // Main menu: time scale 1, hides the banner, loading screen, loads build index 0.
    t.op("ToMainMenu", &OrvoGameManager::ToMainMenu,
         "loads the main menu (scene 0) behind the loading screen");
    // Internal: freezes the game after the given seconds of game time.
    t.op("PauseGameInSeconds", &OrvoGameManager::PauseGameInSeconds,
         "freezes the game one second after a pause (started by OnPause)");
    // Internal: loads a build index asynchronously, held back until ActiveScene.
    t.op("LoadScene", &OrvoGameManager::LoadScene,
         "loads a scene behind the loading bar (started by OnNext)");
    // Internal: one step of the bar (+0.01, 0.1 s), then the next step or ActiveScene.
    t.op("Progressbar", &OrvoGameManager::Progressbar, "fills the loading bar, 0.01 every 0.1 s");
    // Internal: lets the held-back scene in.
    t.op("ActiveScene", &OrvoGameManager::ActiveScene,
         "lets the loaded scene in once the bar is full");
}

}  // namespace convoy
