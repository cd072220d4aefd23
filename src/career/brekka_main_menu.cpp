#include "career/brekka_main_menu.h"

#include <algorithm>
#include <cctype>

#include "career/bus_selection.h"
#include "flow/level_unlocker.h"
#include "flow/progress_keys.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/application.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

namespace {
constexpr int kMenuSkin = 1;
constexpr int kWorldMapScene = 1;
constexpr int kLastWorldMapLevel = 9;

void Show(const ObjectRef& o, bool on) {
    if (GameObject* go = o.get(); go && go->activeSelf() != on) go->SetActive(on);
}

// The open/close animation of a panel or button: opens it when closed, closes it when open.
void Animate(const ObjectRef& o) {
    GameObject* go = o.get();
    if (!go) return;
    if (UITween* tween = go->GetComponent<UITween>())
        tween->Toggle();
    else
        go->SetActive(!go->activeSelf());
}

void StartCareer(int level) {
    PlayerPrefs::SetString(progress::kGameMode, progress::kCareer);
    PlayerPrefs::SetInt(progress::kLevelNumber, level);
}
}  // namespace

std::string BrekkaMainMenu::Operation() const {
    std::string op = operation;
    std::transform(op.begin(), op.end(), op.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return op;
}

void BrekkaMainMenu::Start() {
    PlayerPrefs::SetInt(progress::kSkin, kMenuSkin);
    Animate(PlayBtn);
    Animate(RateUsBtn);
    Animate(MoreAppsbtn);
    if (PlayerPrefs::HasKey(progress::kControlType)) {
        int type = PlayerPrefs::GetInt(progress::kControlType, 0);
        Toggle* on = type == 2   ? ControlType3.get()
                     : type == 1 ? ControlType2.get()
                     : type == 0 ? ControlType1.get()
                                 : nullptr;
        if (on) on->SetIsOnWithoutNotify(true);
        Show(MainMenu, true);
    } else {
        PlayerPrefs::SetInt(progress::kControlType, 0);
        if (Toggle* first = ControlType1.get()) first->SetIsOnWithoutNotify(true);
    }
    Show(SkinSelection, false);
    if (GameObject* cam = Camera.get()) {
        cam->transform().SetLocalPosition(Vector3::zero());
        cam->transform().SetLocalRotation(Quaternion::identity());
    }
}

void BrekkaMainMenu::OnPlay() {
    Animate(MissionModeBtn);
    Animate(SimulationModeBtn);
    Animate(PlayBtn);
    Animate(RateUsBtn);
    Animate(MoreAppsbtn);
}

void BrekkaMainMenu::LevelSelect(int x) {
    Animate(MissionModeBtn);
    Animate(SimulationModeBtn);
    StartCoroutine(ChooseGameType(x), "ChooseGameType");
}

Routine BrekkaMainMenu::ChooseGameType(int x) {
    co_await Wait(0.5);
    GameType = x;
    Show(SkinSelection, true);
    if (auto* store = gameObject().GetComponent<BusSelection>())
        store->ShowCase = true;
    else
        Debug::LogWarning("BrekkaMainMenu: no BusSelection on \"" + gameObject().Path() + "\"");
    cash = PlayerPrefs::GetInt(progress::kCash, 0);
    if (Text* label = CashText.get()) label->SetText(std::to_string(cash));
    Show(MainMenu, false);
    operation = "BusSelection";
}

void BrekkaMainMenu::OnSelect() {
    if (GameType == 1) {
        operation = "levelselection";
        Show(LevelSelection, true);
        StartCoroutine(OpenLevelSelection(), "OpenLevelSelection");
        Show(SkinSelection, false);
    } else if (GameType == 0) {
        Show(LevelSelection, false);
        Show(SkinSelection, false);
        ShowLoading();
        StartCareer(kTimedRunScene);
        SceneManager::LoadScene(kTimedRunScene);
    }
}

Routine BrekkaMainMenu::OpenLevelSelection() {
    co_await Wait(0.5);
    if (GameObject* panel = LevelSelection.get())
        if (UITween* tween = panel->GetComponent<UITween>()) tween->Open();
}

void BrekkaMainMenu::ShowLoading() {
    Show(LoadImage, true);
    Animate(LoadingText);
}

void BrekkaMainMenu::OnLevelSelect(GameObject* LevelItem) {
    auto* unlocker = LevelItem ? LevelItem->GetComponent<LevelUnlocker>() : nullptr;
    if (!unlocker) {
        Debug::LogWarning("BrekkaMainMenu: the level item has no LevelUnlocker");
        return;
    }
    const int n = unlocker->ID;
    if (!progress::IsLevelUnlockedExactly(n)) {
        Debug::Log("BrekkaMainMenu: level " + std::to_string(n) + " is locked");
        return;
    }
    Show(LevelSelection, false);
    ShowLoading();
    StartCareer(n);
    SceneManager::LoadScene(n > kLastWorldMapLevel ? n : kWorldMapScene);
}

void BrekkaMainMenu::FreeRoam() {
    Show(LevelSelection, false);
    ShowLoading();
    StartCareer(kFreeRoamLevel);
    SceneManager::LoadScene(kWorldMapScene);
}

void BrekkaMainMenu::ToMainMenu() {
    Show(MainMenu, true);
    if (auto* store = gameObject().GetComponent<BusSelection>()) store->ShowCase = false;
    Show(SkinSelection, false);
    Animate(PlayBtn);
    Animate(RateUsBtn);
    Animate(MoreAppsbtn);
}

void BrekkaMainMenu::OnSettings() {
    operation = "gamesettings";
    Show(MainMenu, false);
    Animate(SettingsPannel);
}

void BrekkaMainMenu::OnCancel() {
    if (Operation() != "gamesettings") return;
    Animate(SettingsPannel);
    Show(MainMenu, true);
}

void BrekkaMainMenu::ControlType(int Control) {
    PlayerPrefs::SetInt(progress::kControlType, Control);
    // The three toggles answer as one choice.
    Toggle* toggles[] = {ControlType1.get(), ControlType2.get(), ControlType3.get()};
    for (int i = 0; i < 3; ++i)
        if (toggles[i]) toggles[i]->SetIsOnWithoutNotify(i == Control);
}

void BrekkaMainMenu::OnRateUs() {
    operation = "rate";
    Animate(RatePopUp);
}

void BrekkaMainMenu::OnNotNow() {
    Animate(RatePopUp);
}

void BrekkaMainMenu::OnExit() {
    operation = "exit";
    Show(ConformationDialogue, true);
    if (Text* info = InformationText.get()) info->SetText("Are you sure you want to Exit");
}

void BrekkaMainMenu::OnYes() {
    const std::string op = Operation();
    if (op == "exit") {
        Debug::Log("exit");
        Application::Quit();
    } else if (op == "rate") {
        Debug::Log("rate");
    }
}

void BrekkaMainMenu::OnNo() {
    const std::string op = Operation();
    if (op == "exit") Show(ConformationDialogue, false);
    if (op == "rate") Show(RatePopUp, false);
}

void BrekkaMainMenu::OnBack() {
    if (Operation() != "levelselection") return;
    Animate(LevelSelection);
    StartCoroutine(BackToStore(), "BackToStore");
}

Routine BrekkaMainMenu::BackToStore() {
    co_await Wait(1.0);
    Show(SkinSelection, true);
    operation = "BusSelection";
}

void BrekkaMainMenu::KeepRunninAnimation() {
    Animate(LoadingText);
}

CONVOY_COMPONENT(BrekkaMainMenu) {
    t.field("ConformationDialogue", &BrekkaMainMenu::ConformationDialogue,
            "the exit question (shared Yes/No)");
    t.field("RatePopUp", &BrekkaMainMenu::RatePopUp, "the rate pop-up (UITween)");
    t.field("LevelSelection", &BrekkaMainMenu::LevelSelection,
            "the career's level selection (UITween)");
    t.field("SettingsPannel", &BrekkaMainMenu::SettingsPannel, "the settings panel (UITween)");
    t.field("SkinSelection", &BrekkaMainMenu::SkinSelection, "the bus store window");
    t.field("MainMenu", &BrekkaMainMenu::MainMenu, "the career menu's first screen");
    t.field("Camera", &BrekkaMainMenu::Camera,
            "the menu camera (put at the menu's origin when the menu starts)");
    t.field("MissionModeBtn", &BrekkaMainMenu::MissionModeBtn,
            "the level-selection game type's button (UITween)");
    t.field("SimulationModeBtn", &BrekkaMainMenu::SimulationModeBtn,
            "the timed town run's button (UITween)");
    t.field("PlayBtn", &BrekkaMainMenu::PlayBtn, "the Play button (UITween)");
    t.field("RateUsBtn", &BrekkaMainMenu::RateUsBtn, "the Rate button (UITween)");
    t.field("MoreAppsbtn", &BrekkaMainMenu::MoreAppsbtn, "the More button (UITween)");
    t.field("ControlType1", &BrekkaMainMenu::ControlType1, "steering wheel toggle (type 0)");
    t.field("ControlType2", &BrekkaMainMenu::ControlType2, "tilt toggle (type 1)");
    t.field("ControlType3", &BrekkaMainMenu::ControlType3, "buttons toggle (type 2)");
    t.field("InformationText", &BrekkaMainMenu::InformationText, "the exit question's text");
    t.field("CashText", &BrekkaMainMenu::CashText, "the career cash, shown as the store opens");
    t.field("LoadImage", &BrekkaMainMenu::LoadImage, "the loading screen");
    t.field("LoadingText", &BrekkaMainMenu::LoadingText, "its animated text (UITween)");
    t.field("cash", &BrekkaMainMenu::cash, "\"Cash\", read as the store opens");
    t.field("operation", &BrekkaMainMenu::operation,
            "which dialog the shared buttons answer (\"levelselection\", \"gamesettings\", "
            "\"exit\", \"rate\", \"BusSelection\")");
    t.field("GameType", &BrekkaMainMenu::GameType,
            "1 = the level selection, 0 = the timed town run (scene 13)");
    t.field("PlayerCharacters", &BrekkaMainMenu::PlayerCharacters, "not used");
    t.field("backOperation", &BrekkaMainMenu::backOperation, "not used");
    t.field("PlayerSking", &BrekkaMainMenu::PlayerSking, "not used");
    t.op("OnPlay", &BrekkaMainMenu::OnPlay,
         "shows the game-type buttons (and hides the first screen's)");
    t.op("LevelSelect", &BrekkaMainMenu::LevelSelect,
         "chooses a game type (1 level selection, 0 the timed run) and opens the bus store");
    t.op("OnSelect", &BrekkaMainMenu::OnSelect,
         "goes on from the store with the bus shown: the level selection, or the timed run");
    t.op("OnLevelSelect", &BrekkaMainMenu::OnLevelSelect,
         "starts the level of a level button (its LevelUnlocker) if it is open");
    t.op("FreeRoam", &BrekkaMainMenu::FreeRoam, "drives the town without deliveries");
    t.op("ToMainMenu", &BrekkaMainMenu::ToMainMenu, "back to the career menu's first screen");
    t.op("OnSettings", &BrekkaMainMenu::OnSettings, "opens the settings");
    t.op("OnCancel", &BrekkaMainMenu::OnCancel, "closes the settings");
    t.op("ControlType", &BrekkaMainMenu::ControlType,
         "keeps the steering type picked (0 wheel, 1 tilt, 2 buttons)");
    t.op("OnRateUs", &BrekkaMainMenu::OnRateUs, "opens the rate pop-up");
    t.op("OnNotNow", &BrekkaMainMenu::OnNotNow, "closes the rate pop-up");
    t.op("OnExit", &BrekkaMainMenu::OnExit, "asks whether to leave the game");
    t.op("OnYes", &BrekkaMainMenu::OnYes, "answers yes to the open question (exit: quits)");
    t.op("OnNo", &BrekkaMainMenu::OnNo, "answers no to the open question");
    t.op("OnBack", &BrekkaMainMenu::OnBack, "from the level selection back to the bus store");
    t.op("KeepRunninAnimation", &BrekkaMainMenu::KeepRunninAnimation,
         "plays the loading text's animation");
    t.op("OnInstruction", &BrekkaMainMenu::OnInstruction, "does nothing");
    t.op("OnMoreApps", &BrekkaMainMenu::OnMoreApps, "does nothing");
    t.op("ChooseGameType", &BrekkaMainMenu::ChooseGameType,
         "half a second on, opens the store for the game type");
    t.op("OpenLevelSelection", &BrekkaMainMenu::OpenLevelSelection,
         "half a second on, animates the level selection open");
    t.op("BackToStore", &BrekkaMainMenu::BackToStore, "a second on, shows the bus store again");
}

}  // namespace convoy
