#pragma once
// The advertising-consent question. While it is due ("showConsent" is 0) the game is frozen and
// the dialog is shown; each answer closes the dialog and lets the game run. Yes and No are final;
// Decline answers for this run only (the question comes back at the next launch); opening the
// privacy policy also counts as answered. No banner appears while the question is up: the ad
// service keeps them back until an answer.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class ConsentScript : public Behaviour {
  public:
    // The privacy-policy address; empty: "privacyPolicy" of the links settings (assets/links.json).
    std::string PrivacyPolicy;
    // The consent dialog.
    ObjectRef dialog;

    void Awake() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void Yes();
    void No();
    void Decline();
    void openPrivacyPolicy();
    void ShowConsentDialog();

    // The question is still due.
    static bool showConsent();
    // The stored answer is yes.
    static bool getuserconsent();

  private:
    void Answer(bool hideDialog);
};

}  // namespace convoy
