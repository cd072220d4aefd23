#include "career/timer.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/audio_source.h"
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
        // Counted aloud while running down (not at the first reading).
        if (logged_ > s && s <= tickFrom) {
            const std::string& clip = s == 0 ? endClip : tickClip;
            if (!clip.empty()) AudioSource::PlayClip(clip, 0.7f);
        }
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
    t.field("tickClip", &Timer::tickClip, "beep as the clock reaches each of the last seconds");
    t.field("endClip", &Timer::endClip, "beep as the clock reaches 00:00");
    t.field("tickFrom", &Timer::tickFrom, "the last this many whole seconds are beeped");
    t.op("LevelTimer", &Timer::LevelTimer, "one countdown step");
}

}  // namespace convoy
