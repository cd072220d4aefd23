#include "platform/ui/text.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/transcript.h"

CONVOY_ENUM(convoy::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
            "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

namespace convoy {

namespace {
// Every Text in creation order, so the frame-end pass reports in a fixed order.
std::vector<Text*>& LiveTexts() {
    static std::vector<Text*> texts;
    return texts;
}

class TextTraceSystem : public EngineSystem {
  public:
    void FrameEnd() override { Text::TraceChanges(); }
    void AfterSceneLoad() override { Text::BaselineAll(); }
    int Order() const override { return 100; }
};
[[maybe_unused]] const bool registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<TextTraceSystem>(); });
    return true;
}();
}  // namespace

Text::Text() {
    LiveTexts().push_back(this);
}
// The list holds plain pointers, so a label must leave it before its memory goes.
Text::~Text() {
    auto& v = LiveTexts();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Text::Awake() {
    if (!baselined_) {
        traced_ = text;
        baselined_ = true;
    }
}

void Text::Report() {
    traced_ = text;
    baselined_ = true;
    if (Transcript::TraceText())
        TranscriptEvent("text").Add("path", gameObject().Path()).Add("text", text).Emit();
}

void Text::SetText(const std::string& value) {
    // Both comparisons matter: if the field was directly changed from A to B, SetText("A") matches
    // the traced text but must still restore and report A.
    if (baselined_ && value == traced_ && value == text) return;
    text = value;
    Report();
}

void Text::TraceChanges() {
    if (!Transcript::TraceText()) return;  // nothing to report: no need to look
    for (Text* t : LiveTexts()) {
        // Labels that are not live or are already destroyed are passed over and keep their old
        // baseline.
        if (!t->gameObject().isLive() || t->gameObject().destroyed()) continue;
        if (!t->baselined_) {
            t->traced_ = t->text;
            t->baselined_ = true;
        } else if (t->text != t->traced_) {
            t->Report();
        }
    }
}

// Runs whether or not tracing is on, and leaves existing baselines alone so that pending changes
// are still found.
void Text::BaselineAll() {
    for (Text* t : LiveTexts())
        if (!t->baselined_) {
            t->traced_ = t->text;
            t->baselined_ = true;
        }
}

CONVOY_COMPONENT(Text) {
    t.field("text", &Text::text, "the label's text");
    t.field("fontSize", &Text::fontSize, "font size in reference pixels");
    t.field("color", &Text::color, "text colour, with alpha");
    t.field("alignment", &Text::alignment,
            "where the text sits in its rectangle (UpperLeft .. LowerRight)");
    t.field("bold", &Text::bold, "bold face");
    t.op("SetText", &Text::SetText, "changes the text");
}

}  // namespace convoy
