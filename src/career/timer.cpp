#include "career/timer.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace convoy {

void Timer::Update() {
    if (!allowTimer) return;
    LevelTimer();
    if (Level_clockTime < 1) allowTimer = false;
}

void Timer::LevelTimer() {
    if (Level_clockTime > 0) Level_clockTime -= Time::deltaTime();
    // A clock set below zero in the scene reads 00:00, not a negative time.
    int s = std::max(0, int(Level_clockTime));
    int minutes = s / 60;
    int seconds = s % 60;
    // Logged when the reading changes, not every frame: a level-long clock would fill the log.
    if (s != logged_) {
        logged_ = s;
        Debug::Log("Minutes:" + std::to_string(minutes) + " Seconds:" + std::to_string(seconds));
    }
    GameObject* label = TimerText.get();
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    if (!text) {
        Debug::LogWarning("Timer: no Text on TimerText of \"" + gameObject().Path() + "\"");
        return;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    text->SetText(buf);
}

CONVOY_COMPONENT(Timer) {
    t.field("TimerText", &Timer::TimerText, "the object whose Text shows the time left");
    t.field("Level_clockTime", &Timer::Level_clockTime, "seconds left");
    t.field("allowTimer", &Timer::allowTimer, "the clock runs (cleared under 1 s left)");
    t.op("LevelTimer", &Timer::LevelTimer, "one countdown step");
}

}  // namespace convoy
