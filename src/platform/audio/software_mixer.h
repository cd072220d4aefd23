#pragma once
// The mixing itself, shared by the sound card back end and the headless recorder: voices (a clip
// with its volume, pitch, loop, group and place) summed into interleaved stereo floats at the
// output rate. Positional voices fade with their distance from the listener by their rolloff
// and pan by their direction; every voice is scaled by the master volume and its group's.
// Volume changes glide over one rendered block, so an engine sound that changes every frame does
// not crackle. The sum is bent softly above 0.8 instead of clipping.
//
// Not thread-safe: the sound card back end holds its device lock around every call.
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace convoy {

class SoftwareMixer {
  public:
    explicit SoftwareMixer(int rate = 44100) : rate_(rate) {}

    // `since`: seconds the voice has already played (a voice joining a mix late).
    void Start(int id, const AudioVoice& voice, double since = 0);
    void Stop(int id);
    void Update(int id, const AudioVoice& now);
    void SetListener(const Vector3& position, const Quaternion& rotation);
    void SetVolumes(const MixerVolumes& volumes);
    // Writes `frames` stereo frames (2 floats each) to `out`; voices that ran to their end are
    // let go.
    void Render(float* out, int frames);

    int rate() const { return rate_; }
    size_t voiceCount() const { return voices_.size(); }
    // The gain a voice would get now on each side (tests, and what Render ramps towards).
    void Gains(const AudioVoice& v, float* left, float* right) const;

  private:
    struct Voice {
        int id = 0;
        AudioVoice v;
        double pos = 0;              // in the clip's frames
        float gainL = 0, gainR = 0;  // what the last block ended on
        float wantL = 0, wantR = 0;  // what the next block glides to
        bool fresh = true;           // the first block starts at its gain, not from 0
    };
    void Aim(Voice& x) const;
    int rate_;
    std::vector<Voice> voices_;
    Vector3 listener_;
    Vector3 right_ = Vector3::right();
    MixerVolumes volumes_;
};

}  // namespace convoy
