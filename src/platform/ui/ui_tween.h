#pragma once
// The panel tween: one Toggle() opens a closed panel (activates it, then animates it in over
// `duration`) and closes an open one (animates it out, then deactivates it). The tween sits on the
// panel itself. Each change of state is reported as a transcript "tween" event {path, open}.
//
// "Open" is the state the panel is heading for: true from the moment Open() is called, false from
// the moment Close() is called. A panel no one has tweened yet is open exactly when it is active,
// also when other code switched it on or off directly.
//
// With game time (the default) a tween stands still while the game is paused; a panel that opens
// or closes during a pause (pause, exit and consent panels) wants useUnscaledTime.
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace convoy {

enum class TweenStyle { Scale, Fade, SlideFromTop, SlideFromBottom, SlideFromLeft, SlideFromRight };

class UITween : public Behaviour {
  public:
    float duration = 0.3f;
    bool useUnscaledTime = false;
    TweenStyle style = TweenStyle::Scale;

    void Toggle();
    void Open();
    void Close();
    bool isOpen() const;
    bool isAnimating() const;
    // How far open the panel is drawn, 0 (closed) .. 1 (fully open); eased for drawing.
    float progress() const;
    float Eased() const;

  private:
    Routine Animate(bool opening);
    void Begin(bool opening);
    float progress_ = -1;  // < 0: not tweened yet (follows activeSelf)
    bool target_ = false;
    RoutineHandle running_;
};

}  // namespace convoy
