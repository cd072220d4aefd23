#pragma once
// A sound player on a scene object. `clip` is a resource path ("Audio/DoorOpen"); the clip is
// loaded when first played. Sounds run on real time: the game's pause (time scale 0) does not
// stretch them. A source plays one clip at a time (Play restarts it); PlayOneShot layers extra
// sounds on top. A missing clip plays nothing (one log line per missing path).
//
// Sounds that belong to no object (a thud where a passenger climbed in, a radio call) are played
// with PlayClipAtPoint (positional) or PlayClip (heard everywhere alike); they end with the clip.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace convoy {

class AudioClip;

class AudioSource : public Behaviour {
  public:
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    float spatialBlend = 0.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float minDistance = 1.0f, maxDistance = 500.0f;
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
    AudioGroup group = AudioGroup::Effects;
    float spread = 0;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const std::string& resourcePath);
    void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1.0f);
    // Sets the clip (stopping what plays).
    void SetClip(std::shared_ptr<const AudioClip> c);
    void SetClip(const std::string& resourcePath);
    std::shared_ptr<const AudioClip> clipData();

    // The main clip is playing: started, not stopped, and (unless it loops) not yet at its end,
    // its length divided by the pitch.
    bool isPlaying() const;
    // Seconds into the main clip.
    float time() const;

    static void PlayClipAtPoint(const std::string& resourcePath, const Vector3& position,
                                float volume = 1.0f);
    static void PlayClip(const std::string& resourcePath, float volume = 1.0f,
                         AudioGroup group = AudioGroup::Effects);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // What the mixer is given for a clip of this source, as the source now stands.
    AudioVoice Voice(std::shared_ptr<const AudioClip> c, float vol, bool looping,
                     bool oneShot) const;
    struct Sent {
        float volume, pitch, spatialBlend;
        bool operator==(const Sent&) const = default;
    };
    Sent Now() const { return {mute ? 0.0f : volume, pitch, spatialBlend}; }
    double End() const;
    void StopVoice(int& voice);
    std::shared_ptr<const AudioClip> data_;
    std::string dataFor_;
    int voice_ = 0;
    bool playing_ = false, paused_ = false, awoke_ = false, warnedNoClip_ = false;
    double startedAt_ = 0, pausedAt_ = 0;
    Sent sent_{};
    Vector3 sentPosition_;
    struct OneShot {
        int voice;
        double until;
    };
    std::vector<OneShot> oneShots_;
};

// The ears of the scene (usually on the main camera): tells the mixer where the listener is.
class AudioListener : public Behaviour {
  public:
    void LateUpdate() override;
};

}  // namespace convoy

CONVOY_ENUM(convoy::AudioRolloff, "Logarithmic", "Linear");
CONVOY_ENUM(convoy::AudioGroup, "Effects", "Music");
