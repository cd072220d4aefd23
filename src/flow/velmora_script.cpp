#include "flow/velmora_script.h"

#include <vector>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace convoy {

bool VelmoraScript::GameStart = true;

void VelmoraScript::Awake() {
    if (GameStart) {
        // Cleared before the coroutine starts, so another instance waking during the intro already
        // takes the skip branch.
        GameStart = false;
        SetLogoAlpha(0.0f);
        StartCoroutine(StartAnim(), "StartAnim");
    } else {
        if (ParentObject) ParentObject->SetActive(false);
        if (BGMainMenuSound) BGMainMenuSound->SetActive(true);
    }
}

namespace {
// The logo's own labels (a name drawn on it) fade with it.
std::vector<Ref<Text>> LogoLabels(Image* logo) {
    std::vector<Ref<Text>> labels;
    if (logo)
        for (Text* t : logo->gameObject().GetComponentsInChildren<Text>(true)) labels.push_back(t);
    return labels;
}
}  // namespace

void VelmoraScript::SetLogoAlpha(float alpha) {
    if (!Logo) return;
    Logo->SetAlpha(alpha);
    for (auto& label : LogoLabels(Logo.get()))
        if (label) label->color.a = alpha;
}

// Fades the logo and the backdrop together from where they are to `to`, in game time.
Routine VelmoraScript::Fade(float to, float seconds) {
    Image* bg = BG ? BG->GetComponent<Image>() : nullptr;
    Ref<Image> backdrop = bg;
    const float logoFrom = Logo ? Logo->color.a : 0.0f;
    const float bgFrom = bg ? bg->color.a : 0.0f;
    const Ticks start = Time::state().time;
    const Ticks length = Ticks::Seconds(seconds);
    for (Ticks elapsed; elapsed < length;) {
        co_await NextFrame();
        elapsed = Time::state().time - start;
        const float k = elapsed >= length ? 1.0f : float(elapsed.seconds() / length.seconds());
        SetLogoAlpha(Mathf::Lerp(logoFrom, to, k));
        if (backdrop) backdrop->SetAlpha(Mathf::Lerp(bgFrom, to, k));
    }
}

Routine VelmoraScript::StartAnim() {
    co_await Wait(1.0);
    if (Logo) Logo->transform().SetLocalPosition(Vector3::zero());
    StartCoroutine(Fade(1.0f, 3.0f), "Fade");
    // Covers the 3 s fade-in and 2 s at full alpha. Fade reads its starting alpha when it begins,
    // so the fade-out has to follow a finished fade-in.
    co_await Wait(5.0);
    StartCoroutine(Fade(0.0f, 2.0f), "Fade");
    co_await Wait(2.0);
    if (ParentObject) ParentObject->SetActive(false);
    if (BGMainMenuSound) BGMainMenuSound->SetActive(true);
}

CONVOY_COMPONENT(VelmoraScript) {
    t.field("Logo", &VelmoraScript::Logo, "the studio logo image");
    t.field("BG", &VelmoraScript::BG, "full-screen backdrop image behind the logo");
    t.field("ParentObject", &VelmoraScript::ParentObject, "the whole intro, hidden when it ends");
    t.field("BGMainMenuSound", &VelmoraScript::BGMainMenuSound,
            "menu music object, switched on when the intro ends");
    t.op("StartAnim", &VelmoraScript::StartAnim,
         "the logo intro: the logo fades in and out, then the menu music starts");
}

}  // namespace convoy
