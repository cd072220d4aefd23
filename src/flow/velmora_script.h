#pragma once
// The studio logo intro, once per run: one second of nothing, the logo and its backdrop fade in
// over 3 s, stay, fade out over 2 s, and after 8 s in all the intro is hidden and the menu music
// switched on. A later visit of the menu in the same run skips it.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Image;

class VelmoraScript : public Behaviour {
  public:
    Ref<Image> Logo;  // the studio logo (labels drawn on it fade with it)
    ObjectRef BG;
    ObjectRef ParentObject;
    ObjectRef BGMainMenuSound;
    // The intro has not played yet in this run.
    static bool GameStart;

    void Awake() override;
    Routine StartAnim();

  private:
    Routine Fade(float to, float seconds);
    void SetLogoAlpha(float alpha);
};

}  // namespace convoy
