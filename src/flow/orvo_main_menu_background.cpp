#include "flow/orvo_main_menu_background.h"

#include "ads/ads_manager.h"
#include "ads/ads_utility.h"
#include "flow/back_button.h"
#include "flow/level_unlocker.h"
#include "flow/loading_bar.h"
#include "flow/progress_keys.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/application.h"
#include "platform/services/game_links.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

namespace {
constexpr float kDriftFraction = 0.01f;  // of what is left, per physics step
constexpr float kStationSeconds = 7.0f;  // game time at each station
}  // namespace

int OrvoMainMenuBackground::SceneOfLevel(int id) {
    if (id > progress::kLastLevel) return -1;
    // Catches 0 and negative ids too, which the table would refuse. Above 2 the table decides: 3
    // gives 3, 5 gives 4.
    if (id <= 2) return 1;
    auto scene = progress::SceneForLevel(id);
    return scene ? *scene : -1;
}

void OrvoMainMenuBackground::Start() {
    Ads::Banner(AdPlacement::MainMenu);
    if (LoadingScreen && LoadingScreen->activeSelf()) LoadingScreen->SetActive(false);
    const int n = int(CameraPoints.size());
    if (n > 0 && (PointToStart < 0 || PointToStart >= n)) {
        Debug::LogWarning("OrvoMainMenuBackground: PointToStart " + std::to_string(PointToStart) +
                          " is not one of the " + std::to_string(n) +
                          " camera points; starting at 0");
        PointToStart = 0;
    }
    StartCoroutine(ChangeLocation(), "ChangeLocation");
    if (Transform* s = Station()) transform().SetPositionAndRotation(s->position(), s->rotation());
}

Transform* OrvoMainMenuBackground::Station() const {
    if (PointToStart < 0 || PointToStart >= int(CameraPoints.size())) return nullptr;
    return CameraPoints[size_t(PointToStart)].get();
}

void OrvoMainMenuBackground::FixedUpdate() {
    Transform* s = Station();
    if (!s) return;
    Transform& t = transform();
    // Each step covers 1% of the remaining distance, so the camera slows as it nears and never
    // jumps when the station changes. After 100 steps about 37% is left (0.99 to the power 100).
    t.SetPosition(Vector3::Lerp(t.position(), s->position(), kDriftFraction));
    t.SetRotation(Quaternion::Lerp(t.rotation(), s->rotation(), kDriftFraction));
}

Routine OrvoMainMenuBackground::ChangeLocation() {
    // With no stations there is nothing to tour.
    while (!CameraPoints.empty()) {
        // Waits before advancing, so the starting station gets its full time as well.
        co_await Wait(kStationSeconds);
        // Wraps to the first station after the last: with three points the order is 0, 1, 2, 0.
        PointToStart = (PointToStart + 1) % int(CameraPoints.size());
    }
}

// Takes the wanted state instead of toggling, so callers need not know whether the panel is open.
void OrvoMainMenuBackground::TweenLevelSelection(bool open) {
    if (!LevelSelectionScreen) {
        Debug::LogWarning("OrvoMainMenuBackground: LevelSelectionScreen not set");
        return;
    }
    if (UITween* tween = LevelSelectionScreen->GetComponent<UITween>()) {
        open ? tween->Open() : tween->Close();
    } else {
        LevelSelectionScreen->SetActive(open);
    }
}

void OrvoMainMenuBackground::OnPlay() {
    TweenLevelSelection(true);
    Ads::Interstitial(AdPlacement::SelectionScene);
}

void OrvoMainMenuBackground::OnBack() {
    TweenLevelSelection(false);
}

void OrvoMainMenuBackground::OnLevelSelect(GameObject* LevelItem) {
    LevelUnlocker* unlocker = LevelItem ? LevelItem->GetComponent<LevelUnlocker>() : nullptr;
    if (!unlocker) {
        Debug::LogWarning("OnLevelSelect: the pressed button has no LevelUnlocker");
        return;
    }
    // Set by LoadScene and not reset by this class, so one started load refuses further presses
    // for the rest of this menu's life.
    if (async) {
        // A load cannot be cancelled; a second one would only race the first.
        Debug::Log("OnLevelSelect: a level is already loading");
        return;
    }
    const int id = unlocker->ID;
    // Must be stored before ReportLevelProgress below, which builds its value from this key: id 4
    // is reported as "Level4".
    PlayerPrefs::SetInt(progress::kLevelNo, id);
    if (progress::IsLevelPlayable(id)) {
        const int buildIndex = SceneOfLevel(id);
        if (buildIndex < 0) {
            // Without a scene the loading screen would cover the menu for good.
            Debug::LogWarning("OnLevelSelect: level " + std::to_string(id) + " has no scene");
        } else {
            if (LoadingScreen) LoadingScreen->SetActive(true);
            // Levels 1, 2 and 4 share scene 1, which tells them apart by this key, so it has to be
            // written before that scene comes in.
            PlayerPrefs::SetInt(progress::kLevelNumber, id);
            PlayerPrefs::SetString(progress::kGameMode, progress::kCampaign);
            // Step adds to whatever the Image already holds; a fill left over from the scene would
            // let the level in early.
            LoadingBar::SetFill(LoadingScreenProgressBar.get(), 0.0f);
            Ads::Interstitial(AdPlacement::Gameplay);
            Ads::HideBanner();
            StartCoroutine(Progressbar(), "Progressbar");
            StartCoroutine(LoadScene(buildIndex), "LoadScene");
        }
    }
    progress::ReportLevelProgress(progress::kStarted);
}

// The argument is a build index from SceneOfLevel, not a level id: level 5 arrives here as 4.
Routine OrvoMainMenuBackground::LoadScene(int LevelNumber) {
    async = SceneManager::LoadSceneAsync(LevelNumber);
    async->allowSceneActivation = false;
    co_await async;
}

// The bar measures time, not the load's real progress. Full is tested one interval after each
// step, so the filled bar stays visible for 0.1 s before the release. The wait counts game time,
// so a time scale of 0 would stall it.
Routine OrvoMainMenuBackground::Progressbar() {
    while (true) {
        LoadingBar::Step(LoadingScreenProgressBar.get());
        co_await Wait(LoadingBar::kInterval);
        if (LoadingBar::Full(LoadingScreenProgressBar.get())) {
            ActiveScene();
            co_return;
        }
    }
}

void OrvoMainMenuBackground::ActiveScene() {
    // Without a load this does nothing and is not remembered: a LoadScene started later still
    // holds its scene back.
    if (async) async->allowSceneActivation = true;
}

namespace {
// Opens an address of the links settings (nothing when it is not set).
void OpenLink(std::string_view key) {
    const std::string address = GameLinks::Get(key);
    if (!address.empty()) Application::OpenURL(address);
}
}  // namespace

void OrvoMainMenuBackground::RateBtnClicked() {
    AdsUtility::openRateApp();
}
void OrvoMainMenuBackground::MoreBtnClicked() {
    OpenLink("developerPage");
}
void OrvoMainMenuBackground::PrivacyBtnClicked() {
    OpenLink("privacyPolicy");
}

void OrvoMainMenuBackground::Exit_Button() {
    BackButton* back =
        BackButton::instance ? BackButton::instance.get() : FindObjectOfType<BackButton>();
    if (!back) {
        Debug::Log("BackButton Not Found");
        return;
    }
    back->EscapePressed();
}

// Serves several buttons, told apart by the exact, case-sensitive text they send. The first screen
// is hidden before the text is looked at, so "No" has to show it again.
void OrvoMainMenuBackground::AppExitClicked(std::string senderPAram) {
    if (FirstScreen) FirstScreen->SetActive(false);
    if (senderPAram == "popup") {
        Ads::Interstitial(AdPlacement::AppExit);
        if (appExitPopUp) appExitPopUp->SetActive(true);
    } else if (senderPAram == "Yes") {
        Application::Quit();
    } else if (senderPAram == "No") {
        if (appExitPopUp) appExitPopUp->SetActive(false);
        if (FirstScreen) FirstScreen->SetActive(true);
    }
}

CONVOY_COMPONENT(OrvoMainMenuBackground) {
    t.field("LoadingScreen", &OrvoMainMenuBackground::LoadingScreen,
            "full-screen loading panel, hidden when the menu starts");
    t.field("LoadingScreenProgressBar", &OrvoMainMenuBackground::LoadingScreenProgressBar,
            "object whose Image fill amount (0..1) shows the loading progress");
    t.field("LevelSelectionScreen", &OrvoMainMenuBackground::LevelSelectionScreen,
            "the level-selection panel (opened and closed by its UITween)");
    t.field("CameraPoints", &OrvoMainMenuBackground::CameraPoints,
            "the backdrop's camera stations, visited in order");
    t.field("PointToStart", &OrvoMainMenuBackground::PointToStart,
            "station the camera starts at (and drifts to)");
    t.field("FirstScreen", &OrvoMainMenuBackground::FirstScreen, "the menu's first screen");
    t.field("appExitPopUp", &OrvoMainMenuBackground::appExitPopUp,
            "the popup that asks whether to quit");
    t.op("OnPlay", &OrvoMainMenuBackground::OnPlay, "opens level selection");
    t.op("OnBack", &OrvoMainMenuBackground::OnBack,
         "returns from level selection to the first screen");
    t.op("OnLevelSelect", &OrvoMainMenuBackground::OnLevelSelect,
         "starts the level of the pressed level button (an object with a LevelUnlocker), if "
         "unlocked");
    t.op("RateBtnClicked", &OrvoMainMenuBackground::RateBtnClicked, "opens the game's store page");
    t.op("MoreBtnClicked", &OrvoMainMenuBackground::MoreBtnClicked, "opens the developer's page");
    t.op("PrivacyBtnClicked", &OrvoMainMenuBackground::PrivacyBtnClicked,
         "opens the privacy-policy page");
    t.op("Exit_Button", &OrvoMainMenuBackground::Exit_Button, "opens the back key's exit panel");
    t.op("AppExitClicked", &OrvoMainMenuBackground::AppExitClicked,
         "the exit pop-up: \"popup\" opens it, \"Yes\" quits, \"No\" closes it");
    t.op("ChangeLocation", &OrvoMainMenuBackground::ChangeLocation,
         "tours the menu camera from station to station");
    t.op("LoadScene", &OrvoMainMenuBackground::LoadScene,
         "loads the selected level's scene behind the loading bar");
    t.op("Progressbar", &OrvoMainMenuBackground::Progressbar,
         "fills the loading bar, 0.01 every 0.1 s");
    t.op("ActiveScene", &OrvoMainMenuBackground::ActiveScene,
         "lets the loaded scene in once the bar is full");
}

}  // namespace convoy
