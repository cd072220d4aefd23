#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/software_mixer.h"
#include "platform/core/time.h"

namespace convoy {

namespace {
std::unique_ptr<AudioMixer>& Slot() {
    static std::unique_ptr<AudioMixer> mixer = std::make_unique<RecordingMixer>();
    return mixer;
}
MixerVolumes& Volumes() {
    static MixerVolumes v;
    return v;
}
constexpr int kBlock = 1024;  // frames rendered at a time
}  // namespace

AudioMixer& CurrentAudioMixer() {
    return *Slot();
}
void SetAudioMixer(std::unique_ptr<AudioMixer> mixer) {
    Slot() = mixer ? std::move(mixer) : std::make_unique<RecordingMixer>();
    Slot()->SetVolumes(Volumes());
}
RecordingMixer* RecordingAudioMixer() {
    return dynamic_cast<RecordingMixer*>(Slot().get());
}

void SetMixerVolumes(const MixerVolumes& volumes) {
    MixerVolumes v{Mathf::Clamp01(volumes.master), Mathf::Clamp01(volumes.music),
                   Mathf::Clamp01(volumes.effects)};
    if (v == Volumes()) return;
    Volumes() = v;
    Slot()->SetVolumes(v);
}
const MixerVolumes& CurrentMixerVolumes() {
    return Volumes();
}

RecordingMixer::RecordingMixer() = default;
RecordingMixer::~RecordingMixer() {
    FinishWav();
}

int RecordingMixer::Start(const AudioVoice& v) {
    int id = next_++;
    std::string clip = v.clip ? v.clip->name : std::string();
    clips_.emplace_back(id, clip);
    const double now = Time::state().realtime.seconds();
    entries_.push_back(
        {"start", id, clip, v.volume, v.pitch, v.spatialBlend, v.loop, v.oneShot, v.group, now});
    if (mix_) mix_->Start(id, v);
    std::erase_if(live_, [now](const Live& l) {
        return !l.voice.loop && l.voice.clip &&
               now - l.since > l.voice.clip->length() / std::max(0.01f, l.voice.pitch);
    });
    live_.push_back({id, v, now});
    return id;
}

void RecordingMixer::Stop(int voice) {
    std::string clip;
    for (auto& [id, c] : clips_)
        if (id == voice) clip = c;
    entries_.push_back({"stop", voice, clip, 0, 0, 0, false, false, AudioGroup::Effects,
                        Time::state().realtime.seconds()});
    if (mix_) mix_->Stop(voice);
    std::erase_if(live_, [voice](const Live& l) { return l.id == voice; });
}

void RecordingMixer::Update(int voice, const AudioVoice& v) {
    entries_.push_back({"update", voice, v.clip ? v.clip->name : std::string(), v.volume, v.pitch,
                        v.spatialBlend, v.loop, v.oneShot, v.group,
                        Time::state().realtime.seconds()});
    if (mix_) mix_->Update(voice, v);
    for (Live& l : live_)
        if (l.id == voice) {
            auto clip = l.voice.clip;
            l.voice = v;
            if (!l.voice.clip) l.voice.clip = clip;
        }
}

void RecordingMixer::SetListener(const Vector3& position, const Quaternion& rotation) {
    listener_ = position;
    listenerRotation_ = rotation;
    if (mix_) mix_->SetListener(position, rotation);
}

void RecordingMixer::SetVolumes(const MixerVolumes& volumes) {
    volumes_ = volumes;
    if (mix_) mix_->SetVolumes(volumes);
}

namespace {
void PutU32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xff));
}
void PutU16(std::ofstream& out, uint16_t v) {
    out.put(char(v & 0xff));
    out.put(char(v >> 8));
}
}  // namespace

bool RecordingMixer::StartWav(const std::string& path, int rate, std::string* error) {
    FinishWav();
    wav_.open(path, std::ios::binary | std::ios::trunc);
    if (!wav_) {
        *error = path + ": cannot be written";
        return false;
    }
    // The sizes are filled in when the file is finished.
    wav_.write("RIFF", 4);
    PutU32(wav_, 36);
    wav_.write("WAVEfmt ", 8);
    PutU32(wav_, 16);
    PutU16(wav_, 1);  // PCM
    PutU16(wav_, 2);  // stereo
    PutU32(wav_, uint32_t(rate));
    PutU32(wav_, uint32_t(rate) * 4);
    PutU16(wav_, 4);
    PutU16(wav_, 16);
    wav_.write("data", 4);
    PutU32(wav_, 0);
    mix_ = std::make_unique<SoftwareMixer>(rate);
    mix_->SetVolumes(volumes_);
    mix_->SetListener(listener_, listenerRotation_);
    const double now = Time::state().realtime.seconds();
    for (const Live& l : live_) mix_->Start(l.id, l.voice, now - l.since);
    framesWritten_ = 0;
    owed_ = 0;
    return true;
}

void RecordingMixer::Advance(double seconds) {
    if (!mix_ || !wav_.is_open() || seconds <= 0) return;
    owed_ += seconds * mix_->rate();
    int64_t due = int64_t(std::floor(owed_));
    owed_ -= double(due);
    std::vector<float> block(size_t(kBlock) * 2);
    while (due > 0) {
        int n = int(std::min<int64_t>(due, kBlock));
        if (paused_)
            std::fill(block.begin(), block.end(), 0.0f);
        else
            mix_->Render(block.data(), n);
        for (int i = 0; i < n * 2; ++i)
            PutU16(wav_, uint16_t(int16_t(
                             std::lround(std::clamp(block[size_t(i)], -1.0f, 1.0f) * 32767.0f))));
        framesWritten_ += n;
        due -= n;
    }
}

double RecordingMixer::recordedSeconds() const {
    return mix_ ? double(framesWritten_) / mix_->rate() : 0.0;
}

void RecordingMixer::FinishWav() {
    if (!wav_.is_open()) return;
    const uint32_t bytes = uint32_t(framesWritten_ * 4);
    wav_.seekp(4);
    PutU32(wav_, 36 + bytes);
    wav_.seekp(40);
    PutU32(wav_, bytes);
    wav_.close();
}

}  // namespace convoy
