/*
 * Holds the one mixer that sounds are sent to, and supplies a recording one that plays nothing but
 * logs each start, stop and update. The slot is filled on first use and is never left null.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/audio/audio_clip.h"

namespace convoy {

namespace {
std::unique_ptr<AudioMixer>& Slot() {
    static std::unique_ptr<AudioMixer> mixer = std::make_unique<RecordingMixer>();
    return mixer;
}
}  // namespace

AudioMixer& CurrentAudioMixer() {
    return *Slot();
}
// Destroys the previous mixer, so references obtained from CurrentAudioMixer must not be kept
// across this call.
void SetAudioMixer(std::unique_ptr<AudioMixer> mixer) {
    Slot() = mixer ? std::move(mixer) : std::make_unique<RecordingMixer>();
}
RecordingMixer* RecordingAudioMixer() {
    return dynamic_cast<RecordingMixer*>(Slot().get());
}

int RecordingMixer::Start(const AudioVoice& v) {
    int id = next_++;
    std::string clip = v.clip ? v.clip->name : std::string();
    clips_.emplace_back(id, clip);
    entries_.push_back({"start", id, clip, v.volume, v.pitch, v.spatialBlend, v.loop, v.oneShot});
    return id;
}

void RecordingMixer::Stop(int voice) {
    // Stop receives only an id, so the clip's name comes from clips_, which Clear leaves intact;
    // an unknown id gives an empty name.
    std::string clip;
    for (auto& [id, c] : clips_)
        if (id == voice) clip = c;
    entries_.push_back({"stop", voice, clip, 0, 0, 0, false, false});
}

void RecordingMixer::Update(int voice, const AudioVoice& v) {
    entries_.push_back({"update", voice, v.clip ? v.clip->name : std::string(), v.volume, v.pitch,
                        v.spatialBlend, v.loop, v.oneShot});
}

}  // namespace convoy
