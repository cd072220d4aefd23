#pragma once
// The interface's sounds on a canvas: the click of every button and toggle below this object
// (the pause panel, the level's panels, the menus), heard everywhere alike and going on when the
// click leaves the scene. Buttons below an object of `quietUnder` stay silent: their own
// operations play a sound of their own (the combat menu's), or none by design.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class UISounds : public Behaviour {
  public:
    std::string click = "Audio/click";
    float volume = 0.6f;
    std::vector<ObjectRef> quietUnder;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

    // Whether a click on this control is heard.
    bool Hears(const GameObject& control) const;

  private:
    int listener_ = 0;
};

}  // namespace convoy
