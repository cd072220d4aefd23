#include "platform/audio/footstep_sounds.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

namespace {
constexpr float kJumpStrides = 4;  // moved further than this many strides in a frame: put there
}

void FootstepSounds::OnEnable() {
    if (!source) source = GetComponent<AudioSource>();
    last_ = transform().position();
    walked_ = 0;
}

void FootstepSounds::Update() {
    Vector3 at = transform().position();
    Vector3 d = at - last_;
    last_ = at;
    d.y = 0;
    float moved = d.magnitude();
    if (stride <= 0 || moved > stride * kJumpStrides) return;
    walked_ += moved;
    if (walked_ < stride) return;
    walked_ -= stride;
    if (clips.empty()) return;
    const std::string& clip = clips[next_++ % clips.size()];
    if (AudioSource* s = source.get())
        s->PlayOneShot(AudioClip::Load(clip), volume);
    else
        AudioSource::PlayClipAtPoint(clip, at, volume);
}

CONVOY_COMPONENT(FootstepSounds) {
    t.field("clips", &FootstepSounds::clips, "steps played in turn, one a stride");
    t.field("stride", &FootstepSounds::stride, "metres walked between two steps");
    t.field("volume", &FootstepSounds::volume, "volume of a step on its source");
    t.field("source", &FootstepSounds::source,
            "where the steps play; default: the object's own AudioSource, else at its place");
}

}  // namespace convoy
