#include "story/hint_text_changer.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace convoy {

void HintTextChanger::OnEnable() {
    hintText = GetComponent<Text>();
    StopCoroutine("ChangeHints");
    StartCoroutine("ChangeHints");
}

void HintTextChanger::OnDisable() {
    StopCoroutine("ChangeHints");
}

Routine HintTextChanger::ChangeHints() {
    Text* label = hintText.get();
    if (!label || hints.empty()) {
        if (!warned_) {
            warned_ = true;
            Debug::LogWarning("HintTextChanger on \"" + gameObject().Path() +
                              "\": " + (label ? "no hints" : "no Text") + "; nothing to show");
        }
        co_return;
    }
    label->SetText(hints[size_t(Random::Range(0, int(hints.size())))]);
    co_await Wait(kInterval);
    StartCoroutine("ChangeHints");
}

CONVOY_COMPONENT(HintTextChanger) {
    t.field("hints", &HintTextChanger::hints, "the hints, at least one");
    t.field("hintText", &HintTextChanger::hintText,
            "the label on the same object; taken when enabled");
    t.op("ChangeHints", &HintTextChanger::ChangeHints, "shows the next hint every few seconds");
}

}  // namespace convoy
