#pragma once
// Steps of someone on foot: every `stride` metres the object covers over the ground (its
// horizontal movement, however it moves: a walk script, an agent, an animation), the next of
// `clips` plays as a one-shot on `source`, the clips taken in turn so that a walk does not
// repeat one sound. Standing still, or moved further than a few strides in one frame (put
// somewhere else), makes no step.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class AudioSource;

class FootstepSounds : public Behaviour {
  public:
    std::vector<std::string> clips{"Audio/Footstep1", "Audio/Footstep2"};
    float stride = 0.7f;
    float volume = 0.6f;
    Ref<AudioSource> source;

    void OnEnable() override;
    void Update() override;

  private:
    Vector3 last_;
    float walked_ = 0;
    size_t next_ = 0;
};

}  // namespace convoy
