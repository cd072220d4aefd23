#include "flow/back_button.h"

#include "ads/ads_manager.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/application.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

Ref<BackButton> BackButton::instance;

void BackButton::Awake() {
    if (instance && instance.get() != this) {
        // The run already has its back-key handler: this copy goes, with its object.
        duplicate_ = true;
        // duplicate_ is already set, so Update and EscapePressed do nothing if they are still
        // called on this copy after Destroy.
        Destroy(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
}

void BackButton::EscapePressed() {
    if (duplicate_ || PanelShowed) return;
    StartCoroutine(ExitButtonAd(), "ExitButtonAd");
    PanelShowed = true;
    const bool reopened = closing_.running();
    if (reopened) {
        StopCoroutine(closing_);
        closing_ = {};
    }
    // Opened again during the second of "no" with nothing else touching the scale meanwhile:
    // the game never ran, so the scale to go back to is still the one from before the first
    // opening. If something set a scale in that second (the pause button), that one stands.
    if (!reopened || Time::timeScaleSets() != scaleSetsAtNo_) scaleBeforePanel_ = Time::timeScale();
    Time::SetTimeScale(0.0f);
    if (!PanelBg) {
        Debug::LogWarning("BackButton: PanelBg not set");
        return;
    }
    if (UITween* tween = PanelBg->GetComponent<UITween>())
        tween->Open();  // shows it and animates it in
    else
        PanelBg->SetActive(true);
}

void BackButton::Update() {
    if (duplicate_) return;
    if (!PanelShowed && Input::BackPressed()) EscapePressed();
}

Routine BackButton::ExitButtonAd() {
    co_await NextFrame();
    Ads::Interstitial(AdPlacement::AppExit);
}

void BackButton::Btn_Yes() {
    Application::Quit();
}

void BackButton::Btn_No() {
    if (!PanelShowed) return;
    closing_ = StartCoroutine(ClosePanel(), "ClosePanel");
}

Routine BackButton::ClosePanel() {
    PanelShowed = false;
    if (PanelBg) {
        if (UITween* tween = PanelBg->GetComponent<UITween>())
            tween->Close();
        else
            PanelBg->SetActive(false);
    }
    scaleSetsAtNo_ = Time::timeScaleSets();
    co_await WaitRealtime(1.0);
    closing_ = {};
    // Something else set the time scale meanwhile (the consent dialog answered, the pause
    // button pressed): that scale stands.
    if (Time::timeScaleSets() != scaleSetsAtNo_) co_return;
    Time::SetTimeScale(scaleBeforePanel_);
}

CONVOY_COMPONENT(BackButton) {
    t.field("PanelBg", &BackButton::PanelBg,
            "the exit panel (keep it below this object so that it survives loads)");
    t.field("PanelShowed", &BackButton::PanelShowed,
            "the exit panel is open; the back key is ignored meanwhile");
    t.op("EscapePressed", &BackButton::EscapePressed,
         "opens the exit panel (nothing while it is open)");
    t.op("Btn_Yes", &BackButton::Btn_Yes, "quits the game");
    t.op("Btn_No", &BackButton::Btn_No,
         "closes the exit panel; the game runs again a second later");
    t.op("ExitButtonAd", &BackButton::ExitButtonAd,
         "requests the exit interstitial on the next frame (started by EscapePressed)");
    t.op("ClosePanel", &BackButton::ClosePanel,
         "restores the time scale a second of real time after No (started by Btn_No)");
}

}  // namespace convoy
