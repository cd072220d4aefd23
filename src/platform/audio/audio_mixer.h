#pragma once
// Where sounds go. Audio sources start and stop voices on the current mixer; a back end plays
// them. Headless the mixer is a RecordingMixer that keeps what it was asked (tests read it); the
// window installs its own back end (sound card) with SetAudioMixer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class AudioClip;

struct AudioVoice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;        // 0..1
    float pitch = 1;         // playback rate
    float spatialBlend = 0;  // 0 flat, 1 fully positional
    bool loop = false;
    bool oneShot = false;
    Vector3 position;
    ObjectId source;  // the AudioSource's object, for messages
};

class AudioMixer {
  public:
    virtual ~AudioMixer() = default;
    // Starts a voice; returns its id (> 0).
    virtual int Start(const AudioVoice& voice) = 0;
    virtual void Stop(int voice) = 0;
    // A playing voice's volume, pitch or position changed.
    virtual void Update(int /*voice*/, const AudioVoice& /*now*/) {}
    // Where the listener (the main camera) is.
    virtual void SetListener(const Vector3& /*position*/, const Quaternion& /*rotation*/) {}
    // All sound paused (the game's pause) or resumed.
    virtual void SetPaused(bool /*paused*/) {}
};

// Keeps every request in order.
class RecordingMixer : public AudioMixer {
  public:
    struct Entry {
        std::string what;  // "start", "stop", "update"
        int voice = 0;
        std::string clip;  // the clip's resource path
        float volume = 0, pitch = 0, spatialBlend = 0;
        bool loop = false, oneShot = false;
    };
    int Start(const AudioVoice& v) override;
    void Stop(int voice) override;
    void Update(int voice, const AudioVoice& v) override;
    const std::vector<Entry>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }

  private:
    std::vector<Entry> entries_;
    std::vector<std::pair<int, std::string>> clips_;
    int next_ = 1;
};

// The current mixer (a RecordingMixer until a front end sets another). Setting nullptr goes back
// to a fresh RecordingMixer.
AudioMixer& CurrentAudioMixer();
void SetAudioMixer(std::unique_ptr<AudioMixer> mixer);
// The current mixer when it is the recording one, else nullptr (tests).
RecordingMixer* RecordingAudioMixer();

}  // namespace convoy
