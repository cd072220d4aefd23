#pragma once
// A text label. Write it with SetText (or assign `text` and let the frame-end pass notice):
// with --trace-text every change is reported as a transcript "text" event {path, text}.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace convoy {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Behaviour {
  public:
    Text();
    ~Text() override;

    std::string text;
    int fontSize = 14;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    // Changes the text; a change is reported at once.
    void SetText(const std::string& value);
    const std::string& GetText() const { return text; }

    void Awake() override;

    // Reports texts that were assigned directly since the last pass (the engine calls it at the
    // end of every frame). A text seen for the first time is taken as it stands.
    static void TraceChanges();
    // Takes every live text as it stands (after a scene load: a scene's own texts are not changes).
    static void BaselineAll();

  private:
    void Report();
    std::string traced_;
    bool baselined_ = false;
};

}  // namespace convoy
