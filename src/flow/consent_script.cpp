#include "flow/consent_script.h"

#include "flow/progress_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/application.h"
#include "platform/services/game_links.h"

namespace convoy {

bool ConsentScript::showConsent() {
    return PlayerPrefs::GetInt(progress::kShowConsent) == 0;
}
bool ConsentScript::getuserconsent() {
    return PlayerPrefs::GetInt(progress::kSetConsent) == 1;
}

void ConsentScript::Awake() {
    const bool due = showConsent();
    Time::SetTimeScale(due ? 0.0f : 1.0f);
    // No banner comes up over the question: the ad service holds them until it is answered.
    AdMediation::Current().SetConsentPending(due);
    if (PlayerPrefs::GetInt(progress::kComingFromOtherScene) == 1) {
        PlayerPrefs::SetInt(progress::kComingFromOtherScene, 0);
    } else if (dialog) {
        dialog->SetActive(due);
    }
}

// Drops a marker that no Awake has used up, so the next launch does not take itself for a return
// from another scene.
void ConsentScript::OnApplicationQuit() {
    if (PlayerPrefs::GetInt(progress::kComingFromOtherScene) == 1)
        PlayerPrefs::SetInt(progress::kComingFromOtherScene, 0);
}

void ConsentScript::Answer(bool hideDialog) {
    if (hideDialog && dialog) dialog->SetActive(false);
    Time::SetTimeScale(1.0f);
    AdMediation::Current().SetConsentPending(false);
}

void ConsentScript::Yes() {
    PlayerPrefs::SetInt(progress::kShowConsent, 1);
    PlayerPrefs::SetInt(progress::kSetConsent, 1);
    Answer(true);
}

void ConsentScript::No() {
    PlayerPrefs::SetInt(progress::kShowConsent, 1);
    PlayerPrefs::SetInt(progress::kSetConsent, 0);
    Answer(true);
}

// Unlike No, this leaves kShowConsent alone: while that is 0, showConsent stays true and the next
// Awake finds the question due.
void ConsentScript::Decline() {
    PlayerPrefs::SetInt(progress::kSetConsent, 0);
    Answer(true);
}

void ConsentScript::openPrivacyPolicy() {
    PlayerPrefs::SetInt(progress::kShowConsent, 1);
    const std::string address =
        PrivacyPolicy.empty() ? GameLinks::Get("privacyPolicy") : PrivacyPolicy;
    if (!address.empty()) Application::OpenURL(address);
}

void ConsentScript::ShowConsentDialog() {
    if (dialog) dialog->SetActive(true);
    AdMediation::Current().SetConsentPending(true);
}

void ConsentScript::OnDestroy() {
    AdMediation::Current().SetConsentPending(false);
}

CONVOY_COMPONENT(ConsentScript) {
    t.field("PrivacyPolicy", &ConsentScript::PrivacyPolicy,
            "privacy-policy address; empty: \"privacyPolicy\" of assets/links.json");
    t.field("dialog", &ConsentScript::dialog, "the consent dialog");
    t.op("Yes", &ConsentScript::Yes,
         "consents: stores the answer, closes the dialog and lets the game run");
    t.op("No", &ConsentScript::No,
         "refuses: stores the answer, closes the dialog; the question is not asked again");
    t.op("Decline", &ConsentScript::Decline,
         "refuses for now: closes the dialog; the question comes again at the next start");
    t.op("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy, "opens the privacy-policy page");
    t.op("ShowConsentDialog", &ConsentScript::ShowConsentDialog,
         "opens the consent dialog again (banners wait until it is answered)");
}

}  // namespace convoy
