#include "flow/in_game_menu.h"

#include "ads/ads_manager.h"
#include "flow/progress_keys.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/ui_tween.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

void InGameMenu::Show(const ObjectRef& o, bool on) {
    if (o) o->SetActive(on);
}

// An object without a UITween is switched on or off directly, so callers need not know which kind
// of panel they hold.
void InGameMenu::Tween(const ObjectRef& o, bool open) {
    if (!o) return;
    if (UITween* tween = o->GetComponent<UITween>())
        open ? tween->Open() : tween->Close();
    else
        o->SetActive(open);
}

void InGameMenu::Awake() {
    Show(HUD, false);
    Show(pauseBtn, false);
    DisplayObjective();
    InGameControlls(PlayerPrefs::GetInt(progress::kControlType, 0));
    // The first two limits are cumulative, the third is exact: level 4 adds only RaitingPanel,
    // level 9 adds both panels, the track and its cars. Below a limit the object keeps the state
    // the scene gave it.
    if (LevelNumber >= 3) Show(RaitingPanel, true);
    if (LevelNumber >= 5) Show(CurrencyPanel, true);
    if (LevelNumber == 9) {
        Show(LeftTrack, true);
        for (const ObjectRef& car : LeftTrackCars) Show(car, true);
    }
}

void InGameMenu::DisplayObjective() {
    Show(pauseBtn, false);
    Show(DisplayObjectiveFamily, true);
}

void InGameMenu::InGameControlls(int x) {
    if (x < 0 || x > 2) return;
    Show(LeftSteerControl, false);
    Show(RightSteerControl, x == 0);
    Show(TiltControl, x == 1);
    Show(LeftRightBtnControl, x == 2);
    MobileInput* input = PlayerCharacter ? PlayerCharacter->GetComponent<MobileInput>() : nullptr;
    // A vehicle driven from the scene's controls ("Canvas") carries none of its own; before it
    // has started it drives with the player's input.
    if (!input && PlayerCharacter)
        if (auto* vehicle = PlayerCharacter->GetComponent<VehicleRoot>())
            input = vehicle->GetInput() ? vehicle->GetInput() : MobileInput::PlayerInput();
    if (!input) {
        Debug::Log("InGameMenu: PlayerCharacter has no MobileInput");
        return;
    }
    input->SetSteeringMode(x);
}

void InGameMenu::OnOK() {
    // The HUD and pause button come on only if the objective panel is still up; the enemies and
    // the time scale below are handled on every call.
    if (DisplayObjectiveFamily && DisplayObjectiveFamily->activeSelf()) {
        Show(DisplayObjectiveFamily, false);
        Show(HUD, true);
        Show(pauseBtn, true);
    }
    // Both bounds matter: a list of five shows entries 0 and 1, a list of one shows just that one,
    // and an empty list is skipped.
    if (LevelNumber == 10)
        for (size_t i = 0; i < AiEnemy.size() && i < 2; ++i) Show(AiEnemy[i], true);
    Time::SetTimeScale(1.0f);
}

// The pause button and HUD go away while the pause panel is up, and OnResume brings both back, so
// a change to one method needs its counterpart in the other.
void InGameMenu::OnPause() {
    Ads::Banner(AdPlacement::OnPause);
    Ads::Interstitial(AdPlacement::OnPause);
    Tween(PauseFamily, true);
    Show(pauseBtn, false);
    Show(HUD, false);
    Time::SetTimeScale(0.0f);
}

void InGameMenu::OnResume() {
    Ads::HideBanner();
    // Hidden directly rather than through Tween, so resuming does not go through the panel's
    // closing animation.
    Show(PauseFamily, false);
    Show(pauseBtn, true);
    Show(HUD, true);
    Time::SetTimeScale(1.0f);
}

void InGameMenu::OnRetry() {
    Ads::HideBanner();
    // Reloads the running scene by its build index; the stored level is not touched, so the same
    // level is played again.
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
    Time::SetTimeScale(1.0f);
}

void InGameMenu::OnNext() {
    Ads::HideBanner();
    LevelNumber = progress::CurrentLevel();
    Show(pauseBtn, false);
    Show(ObjectiveClearedFamily, false);
    Show(HUD, true);
    Show(pauseBtn, true);
    LevelNumber = progress::AdvanceLevel();
    switch (LevelNumber) {
        case 3:
            Show(LoadingScreen, true);
            SceneManager::LoadScene(3);
            break;
        case 5:
            Show(LoadingScreen, true);
            SceneManager::LoadScene(4);
            break;
        case 6:
            SceneManager::LoadScene(5);
            break;
        default:
            if (LevelNumber <= 2 || LevelNumber == 4) {
                Show(LoadingScreen, true);
                SceneManager::LoadScene(1);
            } else if (auto scene = progress::SceneForLevel(LevelNumber)) {
                // Levels 7 to 10 go on by the level table rather than leave the player in a
                // finished level.
                Show(LoadingScreen, true);
                SceneManager::LoadScene(*scene);
            } else {
                // Past the last level: back to the menu.
                Show(LoadingScreen, true);
                SceneManager::LoadScene(0);
            }
            break;
    }
    Time::SetTimeScale(1.0f);
}

void InGameMenu::MainMenu() {
    Ads::HideBanner();
    Show(LoadingImage, true);
    Tween(LoadingText, true);
    SceneManager::LoadScene(0);
    Time::SetTimeScale(1.0f);
}

void InGameMenu::InGameSettings() {
    Show(ControlSelectionFamily, true);
}
void InGameMenu::OnBack() {
    Show(ControlSelectionFamily, false);
}
void InGameMenu::SwitchControls(int x) {
    ControlSwitch = x;
}

void InGameMenu::OnControlOk() {
    // This toggles rather than closes: the same call opens a closed panel, and it does so whatever
    // ControlSwitch holds.
    if (ControlPanel) {
        if (UITween* tween = ControlPanel->GetComponent<UITween>())
            tween->Toggle();
        else
            ControlPanel->SetActive(!ControlPanel->activeSelf());
    }
    // Only 0 to 2 is applied and stored, so a value saved here is one InGameControlls accepts when
    // Awake reads it back.
    if (ControlSwitch >= 0 && ControlSwitch <= 2) {
        InGameControlls(ControlSwitch);
        PlayerPrefs::SetInt(progress::kControlType, ControlSwitch);
    }
}

CONVOY_COMPONENT(InGameMenu) {
    t.field("pauseBtn", &InGameMenu::pauseBtn, "the pause button");
    t.field("DisplayObjectiveFamily", &InGameMenu::DisplayObjectiveFamily,
            "objective panel shown at level start");
    t.field("ObjectiveClearedFamily", &InGameMenu::ObjectiveClearedFamily,
            "objective-cleared panel");
    t.field("HUD", &InGameMenu::HUD, "the driving HUD");
    t.field("PauseFamily", &InGameMenu::PauseFamily, "the pause panel");
    t.field("ControlSelectionFamily", &InGameMenu::ControlSelectionFamily,
            "steering-type selection panel");
    t.field("ControlPanel", &InGameMenu::ControlPanel,
            "controls panel, opened and closed by its UITween");
    t.field("PlayerCharacter", &InGameMenu::PlayerCharacter,
            "the vehicle root carrying MobileInput");
    t.field("LeftSteerControl", &InGameMenu::LeftSteerControl, "left steering wheel control");
    t.field("RightSteerControl", &InGameMenu::RightSteerControl,
            "right steering wheel control (type 0)");
    t.field("TiltControl", &InGameMenu::TiltControl, "tilt controls (type 1)");
    t.field("LeftRightBtnControl", &InGameMenu::LeftRightBtnControl,
            "left and right buttons (type 2)");
    t.field("RaitingPanel", &InGameMenu::RaitingPanel, "HUD panel shown from level 3");
    t.field("CurrencyPanel", &InGameMenu::CurrencyPanel, "HUD panel shown from level 5");
    t.field("LoadingScreen", &InGameMenu::LoadingScreen, "loading panel of a next-level load");
    t.field("ControlSwitch", &InGameMenu::ControlSwitch,
            "steering type last picked on the selection panel");
    t.field("LoadingImage", &InGameMenu::LoadingImage,
            "loading panel of a return to the main menu");
    t.field("LoadingText", &InGameMenu::LoadingText, "loading text, opened by its UITween");
    t.field("LeftTrack", &InGameMenu::LeftTrack, "second track shown in level 9");
    t.field("AiEnemy", &InGameMenu::AiEnemy, "enemies; the first two show in level 10");
    t.field("LeftTrackCars", &InGameMenu::LeftTrackCars,
            "cars of the second track, shown in level 9");
    t.field("LevelNumber", &InGameMenu::LevelNumber, "the level this scene plays");
    t.op("OnOK", &InGameMenu::OnOK,
         "closes the objective panel, shows the HUD and the pause button, lets time run");
    t.op("OnPause", &InGameMenu::OnPause, "pauses the level and opens the pause panel");
    t.op("OnResume", &InGameMenu::OnResume, "closes the pause panel and lets time run again");
    t.op("OnRetry", &InGameMenu::OnRetry, "reloads the level being played");
    t.op("OnNext", &InGameMenu::OnNext,
         "goes on to the next level (\"LevelNumber\" + 1) behind the loading screen");
    t.op("MainMenu", &InGameMenu::MainMenu, "returns to the main menu (scene 0)");
    t.op("InGameSettings", &InGameMenu::InGameSettings, "opens the control selection");
    t.op("OnBack", &InGameMenu::OnBack, "closes the control selection");
    t.op("SwitchControls", &InGameMenu::SwitchControls,
         "picks a steering type (0 wheel, 1 tilt, 2 buttons) for OnControlOk");
    t.op("OnControlOk", &InGameMenu::OnControlOk,
         "applies the picked steering type and stores it in \"ControlType\"");
    t.op("InGameControlls", &InGameMenu::InGameControlls,
         "shows the controls of a steering type (0 wheel, 1 tilt, 2 buttons) and sets the "
         "vehicle's input to it");
    t.op("DisplayObjective", &InGameMenu::DisplayObjective,
         "shows the objective panel and hides the pause button");
}

}  // namespace convoy
