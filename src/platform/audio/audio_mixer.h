#pragma once
// Where sounds go. Audio sources start and stop voices on the current mixer; a back end plays
// them. Headless the mixer is a RecordingMixer that keeps what it was asked (tests read it) and,
// when told to, renders it into a WAV file; the window installs its own back end (sound card)
// with SetAudioMixer.
//
// Every voice belongs to a group, music or effects. The master volume and the two groups'
// volumes are the run's (the game's settings set them); a mixer installed later takes them over.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class AudioClip;
class SoftwareMixer;

enum class AudioGroup { Effects, Music };
// How a positional voice fades with distance: Logarithmic (minDistance / distance, no quieter
// beyond maxDistance) or Linear (full up to minDistance, silent from maxDistance).
enum class AudioRolloff { Logarithmic, Linear };

struct AudioVoice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;        // 0..1
    float pitch = 1;         // playback rate
    float spatialBlend = 0;  // 0 flat, 1 fully positional
    bool loop = false;
    bool oneShot = false;
    Vector3 position;
    ObjectId source;  // the AudioSource's object, for messages
    AudioGroup group = AudioGroup::Effects;
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
    float minDistance = 1, maxDistance = 500;
    float spread = 0;  // 0 from its point, 1 from all around (fading by distance, no direction)
};

struct MixerVolumes {
    float master = 1, music = 1, effects = 1;  // each 0..1
    float For(AudioGroup g) const { return master * (g == AudioGroup::Music ? music : effects); }
    bool operator==(const MixerVolumes&) const = default;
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
    // The master and group volumes (see SetMixerVolumes).
    virtual void SetVolumes(const MixerVolumes& /*volumes*/) {}
};

// Keeps every request in order; with StartWav, also mixes them into a WAV file as real time
// goes by (Advance).
class RecordingMixer : public AudioMixer {
  public:
    struct Entry {
        std::string what;  // "start", "stop", "update"
        int voice = 0;
        std::string clip;  // the clip's resource path
        float volume = 0, pitch = 0, spatialBlend = 0;
        bool loop = false, oneShot = false;
        AudioGroup group = AudioGroup::Effects;
        double time = 0;  // real time of the request
    };
    RecordingMixer();
    ~RecordingMixer() override;
    int Start(const AudioVoice& v) override;
    void Stop(int voice) override;
    void Update(int voice, const AudioVoice& v) override;
    void SetListener(const Vector3& position, const Quaternion& rotation) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void SetVolumes(const MixerVolumes& volumes) override;
    const std::vector<Entry>& entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    const MixerVolumes& volumes() const { return volumes_; }

    // Mixes everything from now on into a 16-bit stereo WAV file at `rate`. False (with the
    // file and the fault) when it cannot be written.
    bool StartWav(const std::string& path, int rate, std::string* error);
    // Renders the sound of `seconds` more of real time into the file.
    void Advance(double seconds);
    // Completes the file (also done when the mixer goes).
    void FinishWav();
    bool recording() const { return wav_.is_open(); }
    double recordedSeconds() const;

  private:
    std::vector<Entry> entries_;
    std::vector<std::pair<int, std::string>> clips_;
    // Voices that may still sound, for a recording started while they play.
    struct Live {
        int id;
        AudioVoice voice;
        double since;
    };
    std::vector<Live> live_;
    int next_ = 1;
    MixerVolumes volumes_;
    Vector3 listener_;
    Quaternion listenerRotation_ = Quaternion::identity();
    bool paused_ = false;
    std::unique_ptr<SoftwareMixer> mix_;
    std::ofstream wav_;
    int64_t framesWritten_ = 0;
    double owed_ = 0;  // frames due but not yet rendered (fractions of a frame carry over)
};

// The current mixer (a RecordingMixer until a front end sets another). Setting nullptr goes back
// to a fresh RecordingMixer. The new mixer is given the run's volumes.
AudioMixer& CurrentAudioMixer();
void SetAudioMixer(std::unique_ptr<AudioMixer> mixer);
// The current mixer when it is the recording one, else nullptr (tests).
RecordingMixer* RecordingAudioMixer();

// The run's master and group volumes: kept here and handed to the current mixer (and to any
// mixer installed later). Values are clamped to 0..1.
void SetMixerVolumes(const MixerVolumes& volumes);
const MixerVolumes& CurrentMixerVolumes();

}  // namespace convoy
