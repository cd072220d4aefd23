#include "platform/anim/animation.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace convoy {

namespace {
double Now() {
    return Time::state().time.seconds();
}
}  // namespace

// With duplicate names the first clip wins. The pointer refers into clips, so it must not be kept
// across changes to that vector.
const AnimationClipInfo* Animation::Info(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Loops because several clips may have ended since the last call. If a 1 s clip starts at 0 with a
// 2 s clip queued, a call at 3.5 ends the first at 1 and the second at 3, leaving nothing playing.
// A looping clip holds the queue back.
void Animation::Advance() const {
    while (!playing_.empty()) {
        const AnimationClipInfo* c = Info(playing_);
        if (!c || c->loop) return;
        double end = startedAt_ + c->length;
        if (Now() < end) return;
        if (queue_.empty()) {
            playing_.clear();
            return;
        }
        playing_ = queue_.front();
        queue_.erase(queue_.begin());
        startedAt_ = end;  // the queued clip began when the one before it ended
    }
}

bool Animation::Play() {
    return Play(clip);
}

bool Animation::Play(const std::string& name) {
    // Recorded before the name check, so failed calls appear in the history too. An unknown name
    // leaves the current clip and queue alone.
    history_.push_back({"Play", name});
    if (!Info(name)) {
        Debug::LogWarning("Animation on \"" + gameObject().Path() + "\": no clip \"" + name + "\"");
        return false;
    }
    playing_ = name;
    startedAt_ = Now();
    queue_.clear();
    return true;
}

void Animation::PlayQueued(const std::string& name) {
    history_.push_back({"PlayQueued", name});
    if (!Info(name)) {
        Debug::LogWarning("Animation on \"" + gameObject().Path() + "\": no clip \"" + name + "\"");
        return;
    }
    // Without this, a clip that has already ended would still count as playing, and the new one
    // would be queued behind it with a start time in the past.
    Advance();
    if (playing_.empty()) {
        playing_ = name;
        startedAt_ = Now();
    } else {
        queue_.push_back(name);
    }
}

void Animation::Stop() {
    history_.push_back({"Stop", ""});
    playing_.clear();
    queue_.clear();
}

bool Animation::isPlaying() const {
    Advance();
    return !playing_.empty();
}

bool Animation::IsPlaying(const std::string& name) const {
    Advance();
    return playing_ == name;
}

std::string Animation::current() const {
    Advance();
    return playing_;
}

void Animation::Start() {
    // The playing_ test keeps a clip that was started before Start from being replaced by the
    // default.
    if (playAutomatically && !clip.empty() && playing_.empty()) Play(clip);
}

CONVOY_COMPONENT(Animation) {
    t.field("clip", &Animation::clip, "the default clip");
    t.field("clips", &Animation::clips, "the clips: [{name, length, loop}]");
    t.field("playAutomatically", &Animation::playAutomatically,
            "play the default clip when it starts");
    t.op("Play", &Animation::OnPlayOp, "plays a clip by name (no name: the default clip)");
    t.op("PlayQueued", &Animation::PlayQueued,
         "plays a clip by name after what plays and what is queued");
    t.op("Stop", &Animation::Stop, "stops every clip");
}

}  // namespace convoy
