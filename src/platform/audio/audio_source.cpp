#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace convoy {

namespace {
double RealNow() {
    return Time::state().realtime.seconds();
}

// A new run starts with no clips cached, so missing files are reported again, and at full
// volume until its settings say otherwise.
class AudioSystem : public EngineSystem {
  public:
    AudioSystem() {
        AudioClip::ClearCache();
        SetMixerVolumes({});
    }
};
[[maybe_unused]] const bool registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<AudioSystem>(); });
    return true;
}();
}  // namespace

std::shared_ptr<const AudioClip> AudioSource::clipData() {
    if (clip.empty()) return nullptr;
    // The clip field is public and may be changed directly, so the data is reloaded when it no
    // longer matches. A missing clip asks the loader each time, which answers from its set of
    // misses.
    if (!data_ || dataFor_ != clip) {
        data_ = AudioClip::Load(clip);
        dataFor_ = clip;
    }
    return data_;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> c) {
    Stop();
    data_ = std::move(c);
    clip = data_ ? data_->name : std::string();
    dataFor_ = clip;
}

void AudioSource::SetClip(const std::string& resourcePath) {
    Stop();
    clip = resourcePath;
}

// Started at 10 s, a 3 s clip at pitch 1.5 ends at 12 s. A looping or zero-pitch sound has no end,
// and a negative pitch counts by its size. The current pitch is used, so changing it during play
// moves the end.
double AudioSource::End() const {
    if (!data_ || loop || pitch == 0.0f) return INFINITY;
    return startedAt_ + double(data_->length()) / std::fabs(double(pitch));
}

bool AudioSource::isPlaying() const {
    return playing_ && !paused_ && RealNow() < End();
}

float AudioSource::time() const {
    if (!playing_ || !data_) return 0;
    double t = ((paused_ ? pausedAt_ : RealNow()) - startedAt_) * std::fabs(double(pitch));
    double len = data_->length();
    // Elapsed 5 s in a 2 s loop reads as 1 s. The length check keeps fmod from dividing by zero.
    if (loop && len > 0) t = std::fmod(t, len);
    return float(std::min(t, len));
}

void AudioSource::StopVoice(int& voice) {
    if (voice) CurrentAudioMixer().Stop(voice);
    voice = 0;
}

void AudioSource::Play() {
    StopVoice(voice_);
    // Cleared before the early returns, so a Play without a usable clip leaves the source stopped.
    playing_ = false;
    paused_ = false;
    if (clip.empty()) {
        if (!warnedNoClip_)
            Debug::LogWarning("AudioSource on \"" + gameObject().Path() + "\" has no clip to play");
        warnedNoClip_ = true;
        return;
    }
    auto c = clipData();
    if (!c) return;  // logged by the loader
    voice_ = CurrentAudioMixer().Start(Voice(c, mute ? 0.0f : volume, loop, false));
    playing_ = true;
    startedAt_ = RealNow();
    // Notes what the voice was started with, so that Update sends only later changes.
    sent_ = Now();
    sentPosition_ = transform().position();
}

AudioVoice AudioSource::Voice(std::shared_ptr<const AudioClip> c, float vol, bool looping,
                              bool oneShot) const {
    AudioVoice v;
    v.clip = std::move(c);
    v.volume = vol;
    v.pitch = pitch;
    v.spatialBlend = spatialBlend;
    v.loop = looping;
    v.oneShot = oneShot;
    v.position = transform().position();
    v.source = gameObject().id();
    v.group = group;
    v.rolloff = rolloff;
    v.minDistance = minDistance;
    v.maxDistance = maxDistance;
    v.spread = spread;
    return v;
}

void AudioSource::PlayClipAtPoint(const std::string& resourcePath, const Vector3& position,
                                  float volume) {
    AudioVoice v;
    v.clip = AudioClip::Load(resourcePath);
    if (!v.clip) return;
    v.volume = volume;
    v.spatialBlend = 1;
    v.oneShot = true;
    v.position = position;
    v.minDistance = 4;
    v.maxDistance = 200;
    CurrentAudioMixer().Start(v);
}

void AudioSource::PlayClip(const std::string& resourcePath, float volume, AudioGroup group) {
    AudioVoice v;
    v.clip = AudioClip::Load(resourcePath);
    if (!v.clip) return;
    v.volume = volume;
    v.oneShot = true;
    v.group = group;
    CurrentAudioMixer().Start(v);
}

void AudioSource::Stop() {
    StopVoice(voice_);
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    // Also turns away a second Pause, which would otherwise overwrite pausedAt_.
    if (!isPlaying()) return;
    paused_ = true;
    pausedAt_ = RealNow();
    StopVoice(voice_);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at 15
    // gives 13, so time() goes on from 2 s.
    startedAt_ += RealNow() - pausedAt_;
    if (auto c = clipData())
        voice_ = CurrentAudioMixer().Start(Voice(c, mute ? 0.0f : volume, loop, false));
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
    if (!c) return;
    int id = CurrentAudioMixer().Start(Voice(c, mute ? 0.0f : volume * volumeScale, false, true));
    // The end is fixed here, so a later pitch change does not move it. At pitch 0 the entry stays
    // until OnDisable.
    double len = pitch == 0.0f ? INFINITY : double(c->length()) / std::fabs(double(pitch));
    oneShots_.push_back({id, RealNow() + len});
}

void AudioSource::PlayOneShot(const std::string& resourcePath) {
    PlayOneShot(AudioClip::Load(resourcePath));
}

void AudioSource::Awake() {
    awoke_ = true;
}

void AudioSource::OnEnable() {
    // Not limited to the first enabling: OnDisable clears playing_, so the clip starts afresh when
    // the source is enabled again.
    if (playOnAwake && !clip.empty() && !playing_ && awoke_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    for (auto& s : oneShots_) StopVoice(s.voice);
    oneShots_.clear();
}

void AudioSource::OnDestroy() {
    // Harmless after an earlier OnDisable, which has zeroed the voice and emptied the one-shots.
    OnDisable();
}

void AudioSource::Update() {
    double now = RealNow();
    if (playing_ && !paused_ && now >= End()) {
        playing_ = false;  // ran to its end: the back end has let the voice go
        voice_ = 0;
    }
    std::erase_if(oneShots_, [now](const OneShot& s) { return now >= s.until; });
    // Positional sounds follow their object.
    bool moved = spatialBlend > 0 && !(transform().position() == sentPosition_);
    // A paused source has no voice and sends nothing; changes made meanwhile differ from sent_ and
    // go out after UnPause.
    if (voice_ && (!(Now() == sent_) || moved)) {
        sent_ = Now();
        sentPosition_ = transform().position();
        CurrentAudioMixer().Update(voice_, Voice(data_, sent_.volume, loop, false));
    }
}

void AudioListener::LateUpdate() {
    CurrentAudioMixer().SetListener(transform().position(), transform().rotation());
}

CONVOY_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip, "resource path of the clip (\"Audio/DoorOpen\")");
    t.field("volume", &AudioSource::volume, "0..1");
    t.field("pitch", &AudioSource::pitch,
            "playback rate; 2 plays twice as fast and an octave higher");
    t.field("spatialBlend", &AudioSource::spatialBlend,
            "0 heard everywhere alike, 1 by distance and direction");
    t.field("loop", &AudioSource::loop, "start again at the end");
    t.field("playOnAwake", &AudioSource::playOnAwake,
            "play the clip when the source first becomes active");
    t.field("mute", &AudioSource::mute, "silent (keeps playing)");
    t.field("minDistance", &AudioSource::minDistance, "full volume within this distance");
    t.field("maxDistance", &AudioSource::maxDistance,
            "Logarithmic: no quieter beyond this distance; Linear: silent from here on");
    t.field("rolloff", &AudioSource::rolloff,
            "how a positional sound fades: Logarithmic (minDistance / distance) or Linear (full "
            "to minDistance, silent at maxDistance)");
    t.field("spread", &AudioSource::spread,
            "0 heard from its place, 1 from all around (an area's sound: it fades by distance "
            "but has no direction)");
    t.field("group", &AudioSource::group,
            "Effects or Music: which of the settings' volumes scales it (and the master)");
    t.op("Play", &AudioSource::Play, "plays its clip from the start");
    t.op("Stop", &AudioSource::Stop, "stops playing");
    t.op("Pause", &AudioSource::Pause, "pauses where it is");
    t.op("UnPause", &AudioSource::UnPause, "goes on from where it paused");
    t.op("PlayOneShot",
         static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::PlayOneShot),
         "plays a clip by resource path once, over what plays");
    t.op("SetClip", static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::SetClip),
         "sets the clip by resource path (stopping what plays)");
}

CONVOY_COMPONENT(AudioListener) {}

}  // namespace convoy
