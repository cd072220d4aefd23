#include "career/advance_objective_display.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace convoy {

namespace {
// The characters of a UTF-8 text, each as its own string (a character may take several bytes).
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

void AdvanceObjectiveDisplay::CreateAnim(std::string value) {
    StopCoroutine("TypeText");
    words = Characters(value);
    LooP_Time = 0;
    if (Text* label = ObjectiveText.get())
        label->SetText("");
    else
        Debug::LogWarning("AdvanceObjectiveDisplay: ObjectiveText not set on \"" +
                          gameObject().Path() + "\"");
    // A closed panel shows nothing being typed: the text is there at once when it opens.
    if (!gameObject().activeInHierarchy()) {
        if (Text* label = ObjectiveText.get()) label->SetText(value);
        LooP_Time = int(words.size());
        IsAnimating = false;
        if (Button* ok = OkBtn.get()) ok->SetInteractable(true);
        return;
    }
    if (Button* ok = OkBtn.get()) ok->SetInteractable(false);
    IsAnimating = !words.empty();
    StartCoroutine(TypeText(), "TypeText");
}

Routine AdvanceObjectiveDisplay::TypeText() {
    while (LooP_Time < int(words.size())) {
        co_await Wait(kCharacterSeconds);
        if (Text* label = ObjectiveText.get())
            label->SetText(label->text + words[size_t(LooP_Time)]);
        LooP_Time += 1;
        IsAnimating = LooP_Time < int(words.size());
    }
    IsAnimating = false;
    if (Button* ok = OkBtn.get()) ok->SetInteractable(true);
}

CONVOY_COMPONENT(AdvanceObjectiveDisplay) {
    t.field("text", &AdvanceObjectiveDisplay::text, "not used");
    t.field("IsAnimating", &AdvanceObjectiveDisplay::IsAnimating, "a description is being typed");
    t.field("words", &AdvanceObjectiveDisplay::words, "the characters of the text being typed");
    t.field("ObjectiveText", &AdvanceObjectiveDisplay::ObjectiveText, "the label typed into");
    t.field("LooP_Time", &AdvanceObjectiveDisplay::LooP_Time, "index of the next character");
    t.field("test", &AdvanceObjectiveDisplay::test, "not used");
    t.field("OkBtn", &AdvanceObjectiveDisplay::OkBtn,
            "the objective panel's OK, made interactable when the text is complete");
    t.op("CreateAnim", &AdvanceObjectiveDisplay::CreateAnim,
         "types the text into the label from its first character");
    t.op("TypeText", &AdvanceObjectiveDisplay::TypeText,
         "the typing itself (one character every 0.05 s)");
}

}  // namespace convoy
