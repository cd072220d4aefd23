#include "flow/loading.h"

#include "flow/combat_menu.h"
#include "flow/play_ui_anim.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/services/application.h"

namespace convoy {

bool loading::mIsFirstTime = true;
bool CombatMenu::selectionshow = false;

namespace {
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 576;
}  // namespace

CombatMenu* loading::Controller() const {
    return Mainmenu ? Mainmenu->GetComponent<CombatMenu>() : nullptr;
}

// A missing panel or PlayUIAnim costs only the fade; the waits in st do not depend on it.
void loading::PlayFade() {
    PlayUIAnim* anim = fadePanel ? fadePanel->GetComponent<PlayUIAnim>() : nullptr;
    if (anim) anim->PlayAnim();
}

void loading::Awake() {
    Time::SetTimeScale(1.0f);
    Screen::SetResolution(kScreenWidth, kScreenHeight, true);
    PlayFade();
    if (CombatMenu::selectionshow) {
        // Back from a combat level: straight to its level selection. The flag is spent here, so
        // that a later return from a driving level opens the menu as usual.
        CombatMenu::selectionshow = false;
        if (disclaimer) disclaimer->SetActive(false);
        if (fadePanel) fadePanel->SetActive(false);
        gameObject().SetActive(false);
        if (Mainmenu) Mainmenu->SetActive(true);
        if (backButton) backButton->SetActive(false);
        if (CombatMenu* c = Controller()) c->ShowLevelSelection();
        PlayFade();
        if (MenuPanel) MenuPanel->SetActive(false);
        StartMenuCamera();
        return;
    }
    StartCoroutine(st(), "st");
}

Routine loading::st() {
    // On the first pass the disclaimer goes after 2 + 1 = 3 seconds and the menu comes after 3 + 4
    // + 2 = 9. Later passes drop the disclaimer at once and take 2 seconds.
    if (mIsFirstTime) {
        co_await Wait(2.0);
        PlayFade();
        co_await Wait(1.0);
        PlayFade();
        if (disclaimer) disclaimer->SetActive(false);
        co_await Wait(4.0);
        PlayFade();
        co_await Wait(2.0);
        // Set only after the last wait, so a first pass that is cut short plays in full the next
        // time.
        mIsFirstTime = false;
    } else {
        if (disclaimer) disclaimer->SetActive(false);
        PlayFade();
        co_await Wait(2.0);
    }
    ShowMenu();
}

void loading::ShowMenu() {
    if (CombatMenu* c = Controller()) c->ShowMainPanel();
    if (Mainmenu) Mainmenu->SetActive(true);
    gameObject().SetActive(false);
    StartMenuCamera();
}

void loading::StartMenuCamera() {
    GameObject* cam = GameObject::Find("Main Camera");
    AudioSource* audio = cam ? cam->GetComponent<AudioSource>() : nullptr;
    Animator* animator = cam ? cam->GetComponent<Animator>() : nullptr;
    // Sound and animation start together or not at all; the log line also covers a camera that
    // lacks one of the two components.
    if (!audio || !animator) {
        Debug::Log("Main Camera Not Found");
        return;
    }
    audio->Play();
    animator->SetEnabled(true);
}

CONVOY_COMPONENT(loading) {
    t.field("Mainmenu", &loading::Mainmenu, "the menu root, carrying MainMenuController");
    t.field("MenuPanel", &loading::MenuPanel,
            "menu panel hidden when level selection is opened directly");
    t.field("fadePanel", &loading::fadePanel, "full-screen fade panel carrying a PlayUIAnim");
    t.field("disclaimer", &loading::disclaimer, "the disclaimer screen");
    t.field("backButton", &loading::backButton,
            "back button hidden when level selection is opened directly");
    t.op("st", &loading::st,
         "the boot sequence: fades, the disclaimer on the first visit, then the menu");
}

}  // namespace convoy
