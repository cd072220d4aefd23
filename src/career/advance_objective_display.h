#pragma once
// Types a level's description into a label, one character every 0.05 s of game time, and makes
// the objective panel's OK button interactable once the whole text is there. A description
// typed again starts over: the label is cleared and the new text typed from its first character
// (the OK button waits again meanwhile). Into a closed panel the text goes at once.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Text;
class Button;

class AdvanceObjectiveDisplay : public Behaviour {
  public:
    std::string text;
    bool IsAnimating = false;
    std::vector<std::string> words;  // the characters of the text being typed
    Ref<Text> ObjectiveText;
    int LooP_Time = 0;
    std::string test;
    Ref<Button> OkBtn;

    static constexpr double kCharacterSeconds = 0.05;

    void CreateAnim(std::string text);
    Routine TypeText();
};

}  // namespace convoy
