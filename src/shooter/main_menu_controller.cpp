#include "shooter/main_menu_controller.h"

#include <algorithm>

#include "ads/ads_utility.h"
#include "flow/play_ui_anim.h"
#include "flow/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/application.h"
#include "platform/services/game_links.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "shooter/change_level_description.h"
#include "shooter/combat_rewards.h"

namespace convoy {

namespace {
constexpr int kRatingAfter = 1;  // loads counted before the rating request comes up
constexpr double kFadeSeconds = 1.0;
constexpr double kToSelectionSeconds = 3.0;
// A fixed time for which the loading panel stays up before the scene load is requested; it does
// not follow any real progress.
constexpr double kLoadingSeconds = 10.0;

// Opens an address of the links settings (nothing when it is not set).
void OpenLink(std::string_view key) {
    const std::string address = GameLinks::Get(key);
    if (!address.empty()) Application::OpenURL(address);
}
}  // namespace

std::string MainMenuController::OfferText(int level) {
    switch (level) {
        case 3:
            return "Watch video to unlock M4 as a starting weapon!";
        case 4:
            return "Watch video to be rewarded with faster running speed!";
        case 5:
            return "Watch video to be rewarded with a Sniper Rifle!";
        case 6:
            return "Watch video to be rewarded with extra medkit drops!";
        case 7:
        case 9:
            return "Watch video to be rewarded with higher dexterity with weapons!";
        case 8:
            return "Watch video to be rewarded with faster walking speed!";
        case 10:
            return "Watch video to be rewarded with a new weapon (Enemy)!";
        default:
            return {};
    }
}

// Lets a scene leave out a panel: an unset reference is skipped, so the routines below can run
// through all their steps without checking each one.
void MainMenuController::SetActive(const ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}

// Flips the fade instead of setting it, so the result depends on how many calls came before. With
// a UITween the tween does the flip; without one the panel's own active flag is inverted at once.
// With no panel nothing happens and the routines keep their timing.
void MainMenuController::ToggleFade() {
    if (!FadePanel) return;
    if (UITween* tween = FadePanel->GetComponent<UITween>())
        tween->Toggle();
    else
        FadePanel->SetActive(!FadePanel->activeSelf());
}

// Takes the Ref by value because the coroutine outlives the loop that started it; a reference into
// the item list could dangle during the wait. The item is tested after the wait, just before it is
// used.
Routine MainMenuController::PlayAfter(Ref<PlayUIAnim> item, float delay) {
    if (delay > 0) co_await Wait(delay);
    if (item) item->PlayAnim();
}

// Starts a separate coroutine per item, so all delays count from this call and do not add up:
// items with delays 0.2 and 0.5 play 0.2 s and 0.5 s from now. The caller is not held up by them.
void MainMenuController::ScheduleAnims(const std::vector<Ref<PlayUIAnim>>& items) {
    for (const auto& item : items)
        if (item) StartCoroutine(PlayAfter(item, item->delay), "PlayAnim");
}

void MainMenuController::PlayButtonSound() {
    if (Button_Sound.empty()) return;
    if (AudioSource* source = GetComponent<AudioSource>())
        source->PlayOneShot(Button_Sound);
    else
        Debug::Log("MainMenuController: no AudioSource to play " + Button_Sound);
}

void MainMenuController::Start() {
    // The time scale is global and may have been left at another value by the previous scene; at 0
    // the waits on game time in this menu would not finish.
    Time::SetTimeScale(1.0f);
    LevelsUnlocked = PlayerPrefs::GetInt(progress::kLevelsUnlocked, 1);
    numberOfTimes = PlayerPrefs::GetInt(progress::kNumber, 0);
    ToggleFade();
    ScheduleAnims(MMItems);
    // Only the buttons that exist: the stored count may run past them.
    const int open = std::min<int>(std::max(LevelsUnlocked, 0), int(allLevels.size()));
    // Buttons are only switched on here, never off, so the later ones must start out
    // non-interactable in the scene. With 12 levels stored and 10 buttons, open is 10; a negative
    // count gives 0 and the loop does not run.
    for (int i = 0; i < open; ++i)
        if (allLevels[size_t(i)]) allLevels[size_t(i)]->SetInteractable(true);
}

void MainMenuController::PlayButton() {
    PlayButtonSound();
    StartCoroutine(MMToLS(), "MMToLS");
}

// A panel change under the fade: the leaving panel's items play out as the screen fades to
// black; the coming panel is switched on behind the fade, its items play in, and the fade lifts.
void MainMenuController::LeavePanel(const std::vector<Ref<PlayUIAnim>>& items) {
    ScheduleAnims(items);
    ToggleFade();
}

void MainMenuController::EnterPanel(const ObjectRef& panel,
                                    const std::vector<Ref<PlayUIAnim>>& items) {
    SetActive(panel, true);
    ScheduleAnims(items);
    ToggleFade();
}

Routine MainMenuController::MMToLS() {
    LeavePanel(MMItems);
    co_await Wait(kFadeSeconds);
    ToggleFade();
    if (numberOfTimes > kRatingAfter) {
        if (PlayerPrefs::GetInt(progress::kRated, 0) != 1) SetActive(rateUsPanel, true);
        numberOfTimes = 0;
        PlayerPrefs::SetInt(progress::kNumber, 0);
    }
    SetActive(loading, true);
    SetActive(MMPanel, false);
    StartCoroutine(CallAdLoadingScene1(), "CallAdLoadingScene1");
    co_await Wait(kToSelectionSeconds);
    ToggleFade();
    co_await Wait(kFadeSeconds);
    SetActive(loading, false);
    EnterPanel(LSPanel, LSItems);
}

void MainMenuController::BackToMM() {
    PlayButtonSound();
    StartCoroutine(LSToMM(), "LSToMM");
}

Routine MainMenuController::LSToMM() {
    LeavePanel(LSItems);
    co_await Wait(kFadeSeconds);
    SetActive(LSPanel, false);
    EnterPanel(MMPanel, MMItems);
}

void MainMenuController::More() {
    PlayButtonSound();
    OpenLink("developerPage");
}

void MainMenuController::Rate() {
    // Recorded on the press itself, before the rating page is opened, so the request stays away
    // from then on whatever the player does there.
    PlayerPrefs::SetInt(progress::kRated, 1);
    PlayButtonSound();
    AdsUtility::openRateApp();
}

void MainMenuController::PrivacyPolicy() {
    PlayButtonSound();
    OpenLink("privacyPolicy");
}

void MainMenuController::LevelPressed(GameObject* levelDetails) {
    auto* details = levelDetails ? levelDetails->GetComponent<ChangeLevelDescription>() : nullptr;
    if (!details) {
        Debug::LogWarning("LevelPressed: the pressed button has no ChangeLevelDescription");
        return;
    }
    levelSelected = details->levelNumber;
    if (DescriptionText) {
        DescriptionText->SetActive(false);
        // The typewriter types its line when it is switched on again; without one, the label
        // takes the description as it is.
        std::string error;
        Component* typer = DescriptionText->GetComponent("AutoType");
        if (!typer || !Registry::SetField(*typer, "story", Data(details->description), &error))
            if (Text* label = DescriptionText->GetComponent<Text>())
                label->SetText(details->description);
    }
    if (TitleText) TitleText->SetText(details->title);
    if (LevelImage) {
        LevelImage->SetColor(Color::white());
        LevelImage->sprite = details->levelImage;
    }
    SetActive(DescriptionText, true);
    SetActive(LevelStartButton, true);
}

void MainMenuController::LoadLevel() {
    PlayButtonSound();
    // Without a scene by that name the loading panel would cover the menu for good.
    const std::string scene = "Level" + std::to_string(levelSelected);
    // The check stands before the coroutine starts, because LoadingLevel hides both panels long
    // before it asks for the scene. With levelSelected still 0 the name is "Level0", which must
    // exist to get past here.
    if (!Engine::Current().scenes().Entry(scene)) {
        Debug::LogWarning("LoadLevel: no scene named " + scene);
        return;
    }
    StartCoroutine(LoadingLevel(levelSelected), "LoadingLevel");
}

// Works on its own copy of the level number, so a change of levelSelected during the roughly
// eleven seconds of waiting does not alter which level is loaded.
Routine MainMenuController::LoadingLevel(int levelno) {
    ToggleFade();
    co_await Wait(kFadeSeconds);
    ToggleFade();
    SetActive(LSPanel, false);
    SetActive(MMPanel, false);
    SetActive(loading, true);
    // Counted and stored before the long wait. The stored value is what matters, as the menu's
    // Start reads it back when this scene is next opened.
    numberOfTimes += 1;
    PlayerPrefs::SetInt(progress::kNumber, numberOfTimes);
    co_await Wait(kLoadingSeconds);
    // The level's own scripts pick their level from "LevelNumber": say which one this is.
    PlayerPrefs::SetInt(progress::kLevelNumber, levelno);
    PlayerPrefs::SetString(progress::kGameMode, progress::kCampaign);
    SceneManager::LoadScene("Level" + std::to_string(levelno));
}

void MainMenuController::LoadSurvivalLevel() {
    PlayButtonSound();
    StartCoroutine(ActuallyLoadSurvivalLevel(), "ActuallyLoadSurvivalLevel");
}

// Follows the same steps as LoadingLevel but leaves numberOfTimes alone, so survival runs do not
// bring the rating request closer.
Routine MainMenuController::ActuallyLoadSurvivalLevel() {
    ToggleFade();
    co_await Wait(kFadeSeconds);
    ToggleFade();
    SetActive(LSPanel, false);
    SetActive(MMPanel, false);
    SetActive(loading, true);
    co_await Wait(kLoadingSeconds);
    // The level number and the build index are separate values: the scene is loaded by index 12,
    // while its scripts are told that they play level 10.
    PlayerPrefs::SetInt(progress::kLevelNumber, kSurvivalLevel);
    PlayerPrefs::SetString(progress::kGameMode, progress::kCampaign);
    SceneManager::LoadScene(kSurvivalScene);
}

// Toggles the offer, so a second call closes it again. The panel flips even when the level has no
// offer; only the text is then left as it was.
void MainMenuController::ShowRewardedPopup() {
    if (!rewardPanel) {
        Debug::LogWarning("ShowRewardedPopup: rewardPanel not set");
        return;
    }
    const std::string offer = OfferText(levelSelected);
    if (!offer.empty() && rewardPanel->transform().childCount() > 0)
        if (Text* label = rewardPanel->transform().GetChild(0)->gameObject().GetComponent<Text>())
            label->SetText(offer);
    if (UITween* tween = rewardPanel->GetComponent<UITween>())
        tween->Toggle();
    else
        rewardPanel->SetActive(!rewardPanel->activeSelf());
}

void MainMenuController::WatchVideoPressed() {
    PlayButtonSound();
    if (rewards::ForLevel(levelSelected) != rewards::Reward::None)
        Ads::Rewarded(this);
    else
        Application::ShowToast("No reward for this level yet");
    StartCoroutine(AdWatchedLoadLevel(), "AdWatchedLoadLevel");
}

void MainMenuController::RewardedVideoComplete() {
    rewards::Watched(levelSelected);
    Application::ShowToast("Reward unlocked for level " + std::to_string(levelSelected) + "!");
}

Routine MainMenuController::AdWatchedLoadLevel() {
    co_await Wait(1.0);
}
Routine MainMenuController::CallAdLoadingScene1() {
    co_await Wait(1.0);
}

// One handler for three buttons, told apart by an exact, case-sensitive string: "popup" opens the
// confirmation, "Yes" quits, "No" closes it. Other strings, "yes" among them, do nothing.
void MainMenuController::AppExitClicked(std::string senderPAram) {
    if (senderPAram == "popup")
        SetActive(appExitPopUp, true);
    else if (senderPAram == "Yes")
        Application::Quit();
    else if (senderPAram == "No")
        SetActive(appExitPopUp, false);
}

CONVOY_COMPONENT(MainMenuController) {
    t.field("LevelsUnlocked", &MainMenuController::LevelsUnlocked,
            "open levels; read from \"LevelsUnlocked\" at start");
    t.field("Button_Sound", &MainMenuController::Button_Sound,
            "clip played on button presses (\"Audio/click\")");
    t.field("MMItems", &MainMenuController::MMItems,
            "animated items of the main panel (PlayUIAnim, own delay)");
    t.field("LSItems", &MainMenuController::LSItems, "animated items of the level-selection panel");
    t.field("MMPanel", &MainMenuController::MMPanel, "the main panel");
    t.field("LSPanel", &MainMenuController::LSPanel, "the level-selection panel");
    t.field("FadePanel", &MainMenuController::FadePanel,
            "full-screen fade, toggled by its UITween");
    t.field("allLevels", &MainMenuController::allLevels, "level buttons in level order");
    t.field("rateUsPanel", &MainMenuController::rateUsPanel, "the rating request");
    t.field("rewardPanel", &MainMenuController::rewardPanel,
            "rewarded-video offer; its first child's Text holds the offer");
    t.field("TitleText", &MainMenuController::TitleText, "the chosen level's title label");
    t.field("DescriptionText", &MainMenuController::DescriptionText,
            "the description label (with an AutoType)");
    t.field("LevelImage", &MainMenuController::LevelImage, "the chosen level's picture");
    t.field("LevelStartButton", &MainMenuController::LevelStartButton,
            "the start button, shown once a level is chosen");
    t.field("loading", &MainMenuController::loading, "loading indicator");
    t.field("numberOfTimes", &MainMenuController::numberOfTimes,
            "level loads since the last rating check");
    t.field("levelSelected", &MainMenuController::levelSelected, "the last level button pressed");
    t.field("appExitPopUp", &MainMenuController::appExitPopUp, "the exit confirmation");
    t.op("PlayButton", &MainMenuController::PlayButton,
         "from the main panel to level selection (or the rating request when due)");
    t.op("BackToMM", &MainMenuController::BackToMM, "from level selection back to the main panel");
    t.op("More", &MainMenuController::More, "opens the developer's page");
    t.op("Rate", &MainMenuController::Rate,
         "opens the store page and stores that the game was rated");
    t.op("PrivacyPolicy", &MainMenuController::PrivacyPolicy, "opens the privacy-policy page");
    t.op("LevelPressed", &MainMenuController::LevelPressed,
         "shows the pressed level's title, picture and typed description");
    t.op("LoadLevel", &MainMenuController::LoadLevel,
         "starts the selected level (the scene \"Level\" + n) behind the loading panel");
    t.op("LoadSurvivalLevel", &MainMenuController::LoadSurvivalLevel,
         "starts the survival level (build index 12)");
    t.op("ShowRewardedPopup", &MainMenuController::ShowRewardedPopup,
         "opens the rewarded-video offer of the selected level");
    t.op("WatchVideoPressed", &MainMenuController::WatchVideoPressed,
         "asks for the offer's rewarded video");
    t.op("AppExitClicked", &MainMenuController::AppExitClicked,
         "the exit pop-up: \"popup\" opens it, \"Yes\" quits, \"No\" closes it");
    t.op("MMToLS", &MainMenuController::MMToLS,
         "the fade from the main panel to level selection (started by PlayButton)");
    t.op("LSToMM", &MainMenuController::LSToMM,
         "the fade from level selection to the main panel (started by BackToMM)");
    t.op("LoadingLevel", &MainMenuController::LoadingLevel,
         "loads a level's scene behind the loading panel (started by LoadLevel)");
    t.op("ActuallyLoadSurvivalLevel", &MainMenuController::ActuallyLoadSurvivalLevel,
         "loads the survival scene (started by LoadSurvivalLevel)");
    t.op("CallAdLoadingScene1", &MainMenuController::CallAdLoadingScene1,
         "an interstitial, then the level load");
    t.op("AdWatchedLoadLevel", &MainMenuController::AdWatchedLoadLevel,
         "loads the level once its rewarded video has been watched");
}

}  // namespace convoy
