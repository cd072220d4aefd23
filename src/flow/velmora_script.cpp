#include "flow/velmora_script.h"

#include <vector>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"

namespace convoy {

bool VelmoraScript::GameStart = true;

void VelmoraScript::Awake() {
    if (GameStart) {
        GameStart = false;
        if (Logo) Logo->SetAlpha(0.0f);
        StartCoroutine(StartAnim(), "StartAnim");
    } else {
        if (ParentObject) ParentObject->SetActive(false);
        if (BGMainMenuSound) BGMainMenuSound->SetActive(true);
    }
}

// Fades the logo and the backdrop together from where they are to `to`, in game time.
Routine VelmoraScript::Fade(float to, float seconds) {
    std::vector<Ref<Image>> images;
    if (Logo) images.push_back(Logo);
    if (BG)
        if (Image* bg = BG->GetComponent<Image>()) images.push_back(bg);
    std::vector<float> from;
    for (auto& i : images) from.push_back(i->color.a);
    for (float elapsed = 0.0f; elapsed < seconds;) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        const float k = elapsed >= seconds ? 1.0f : elapsed / seconds;
        for (size_t n = 0; n < images.size(); ++n)
            if (images[n]) images[n]->SetAlpha(Mathf::Lerp(from[n], to, k));
    }
}

Routine VelmoraScript::StartAnim() {
    co_await Wait(1.0);
    if (Logo) Logo->transform().SetLocalPosition(Vector3::zero());
    StartCoroutine(Fade(1.0f, 3.0f), "Fade");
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
    t.field("BGMainMenuSound", &VelmoraScript::BGMainMenuSound, "menu music object, switched on when the intro ends");
    t.op("StartAnim", &VelmoraScript::StartAnim);
}

}  // namespace convoy
