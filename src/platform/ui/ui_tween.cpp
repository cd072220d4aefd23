#include "platform/ui/ui_tween.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"

CONVOY_ENUM(convoy::TweenStyle, "Scale", "Fade", "SlideFromTop", "SlideFromBottom", "SlideFromLeft",
            "SlideFromRight");

namespace convoy {

bool UITween::isAnimating() const {
    return running_ && running_.running();
}

bool UITween::isOpen() const {
    if (isAnimating()) return target_;
    return gameObject().activeSelf();
}

float UITween::progress() const {
    if (isAnimating()) return progress_;
    return gameObject().activeSelf() ? 1.0f : 0.0f;
}

float UITween::Eased() const {
    float p = progress();
    return p * p * (3.0f - 2.0f * p);  // smoothstep
}

void UITween::Toggle() {
    if (isOpen())
        Close();
    else
        Open();
}

void UITween::Open() {
    if (isOpen()) return;
    Begin(true);
}

void UITween::Close() {
    if (!isOpen()) return;
    Begin(false);
}

void UITween::Begin(bool opening) {
    // Read before the old coroutine is dropped: without a running one, progress() gives only 0 or
    // 1, and a panel reversed at 0.4 would jump.
    float from = progress();
    if (running_) {
        StopCoroutine(running_);
        running_ = {};
    }
    target_ = opening;
    progress_ = from;
    TranscriptEvent("tween").Add("path", gameObject().Path()).Add("open", opening).Emit();
    if (opening) gameObject().SetActive(true);
    // Not in the running world (a parent is off): it snaps to its end state.
    if (!gameObject().activeInHierarchy() || duration <= 0.0f) {
        progress_ = opening ? 1.0f : 0.0f;
        if (!opening) gameObject().SetActive(false);
        return;
    }
    running_ = StartCoroutine(Animate(opening), "UITween");
}

Routine UITween::Animate(bool opening) {
    while (opening ? progress_ < 1.0f : progress_ > 0.0f) {
        co_await NextFrame();
        float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        // With duration 0.3 and a frame of 0.03 s, each step is 0.1, so a full run takes about ten
        // frames. The clamp lands exactly on 0 or 1, which ends the loop.
        progress_ = Mathf::Clamp01(progress_ + (opening ? dt : -dt) / duration);
    }
    running_ = {};
    if (!opening) gameObject().SetActive(false);
}

CONVOY_COMPONENT(UITween) {
    t.field("duration", &UITween::duration, "seconds for a full open or close; 0 snaps");
    t.field("useUnscaledTime", &UITween::useUnscaledTime,
            "animate in real time, also while the game is paused");
    t.field("style", &UITween::style, "how the panel comes in (Scale, Fade, SlideFromTop, ...)");
    t.op("Toggle", &UITween::Toggle, "opens the panel when closed, closes it when open");
    t.op("Open", &UITween::Open, "activates the panel and animates it in");
    t.op("Close", &UITween::Close, "animates the panel out, then deactivates it");
}

}  // namespace convoy
