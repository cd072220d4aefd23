#pragma once
// A minutes-and-seconds countdown label. While allowTimer is set it counts Level_clockTime down
// by the frame time and shows what is left as "mm:ss" in the text on TimerText (65.5 s shows
// "01:05"); once less than a second is left it stops, showing "00:00". The last seconds are
// counted aloud: a beep at each of the last `tickFrom` whole seconds as the clock reaches it, a
// longer one at 00:00.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Timer : public Behaviour {
  public:
    ObjectRef TimerText;
    float Level_clockTime = 0;
    bool allowTimer = false;
    std::string tickClip = "Audio/Countdown";
    std::string endClip = "Audio/CountdownEnd";
    int tickFrom = 10;

    void Update() override;
    // One countdown step.
    void LevelTimer();

  private:
    int logged_ = -1;  // the whole seconds last written to the log
};

}  // namespace convoy
