#include "story/story_ui.h"

#include "platform/core/data.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "story/auto_type.h"

namespace convoy::story {

void TogglePanel(GameObject* panel, std::string_view caller) {
    if (!panel) {
        Debug::LogWarning(std::string(caller) + ": panel not set");
        return;
    }
    if (UITween* tween = panel->GetComponent<UITween>()) {
        tween->Toggle();
        return;
    }
    Debug::LogWarning(std::string(caller) + ": \"" + panel->Path() +
                      "\" has no UITween; switched at once");
    panel->SetActive(!panel->activeSelf());
}

void TypeLine(GameObject* label, const std::string& line, std::string_view caller) {
    if (!label) {
        Debug::LogWarning(std::string(caller) + ": no label to type \"" + line + "\" into");
        return;
    }
    if (AutoType* typer = label->GetComponent<AutoType>()) {
        typer->StartCoroutine("PlayText", Data(line));
        return;
    }
    Debug::LogWarning(std::string(caller) + ": \"" + label->Path() + "\" has no AutoType");
    if (Text* text = label->GetComponent<Text>()) text->SetText(line);
}

GameObject* ChildNamed(GameObject* parent, std::string_view name) {
    Transform* child = parent ? parent->transform().Find(name) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

}  // namespace convoy::story
