#pragma once
// The device back key, for the whole run. The first BackButton of a run stays across every scene
// load (its own object, with the exit panel below it, survives); a later copy removes itself at
// once. The back key opens the exit panel: the game freezes, an exit interstitial is requested on
// the next frame, and the panel asks whether to quit. While the panel is open the key does
// nothing. "No" closes the panel and lets the game run again one second of real time later, at
// the time scale it had before the panel opened (a game paused behind the panel stays paused).
// Opened again within that second, the panel keeps that scale for its next "no"; a scale set by
// something else during the second (the consent dialog answered, the pause button pressed) is
// left as it is, and is the one a panel opened again afterwards goes back to.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class BackButton : public Behaviour {
  public:
    // The exit panel (a UITween on it opens and closes it). Keep it below this object so that
    // it survives scene loads with it.
    ObjectRef PanelBg;
    // The exit panel is open; the back key is ignored meanwhile.
    bool PanelShowed = false;
    // The one live BackButton of the run.
    static Ref<BackButton> instance;

    void Awake() override;
    void Update() override;

    // Opens the exit panel (the back key, or a menu's exit button). Nothing while it is open.
    void EscapePressed();
    void Btn_Yes();
    void Btn_No();

    Routine ExitButtonAd();
    Routine ClosePanel();

  private:
    bool duplicate_ = false;
    float scaleBeforePanel_ = 1.0f;
    int64_t scaleSetsAtNo_ = 0;  // Time::timeScaleSets() when "no" was pressed
    RoutineHandle closing_;      // the second of "no", until the game runs again
};

}  // namespace convoy
