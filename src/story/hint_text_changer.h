#pragma once
// A label that shows a random hint from `hints` and changes it every 3 seconds of game time
// (the same hint may come twice in a row). It runs only while enabled.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Text;

class HintTextChanger : public Behaviour {
  public:
    std::vector<std::string> hints;
    Ref<Text> hintText;

    static constexpr double kInterval = 3.0;

    void OnEnable() override;
    void OnDisable() override;
    Routine ChangeHints();

  private:
    bool warned_ = false;
};

}  // namespace convoy
