#include "platform/audio/sdl/sdl_audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace convoy {

namespace {

struct Voice {
    int id = 0;
    AudioVoice v;
    double pos = 0;  // in the clip's frames
    float gainL = 1, gainR = 1;
};

class SdlAudioMixer : public AudioMixer {
  public:
    ~SdlAudioMixer() override {
        if (dev_) SDL_CloseAudioDevice(dev_);
    }

    bool Open(std::string* error) {
        if (!(SDL_WasInit(SDL_INIT_AUDIO)) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            *error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;
        want.callback = &SdlAudioMixer::Callback;
        want.userdata = this;
        dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!dev_) {
            *error = SDL_GetError();
            return false;
        }
        rate_ = have.freq;
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }

    int Start(const AudioVoice& voice) override {
        int id = next_++;
        if (!voice.clip || voice.clip->samples.empty() || voice.clip->channels <= 0) return id;
        Voice v;
        v.id = id;
        v.v = voice;
        Gains(v);
        SDL_LockAudioDevice(dev_);
        voices_.push_back(std::move(v));
        SDL_UnlockAudioDevice(dev_);
        return id;
    }

    void Stop(int voice) override {
        SDL_LockAudioDevice(dev_);
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [&](const Voice& x) { return x.id == voice; }),
                      voices_.end());
        SDL_UnlockAudioDevice(dev_);
    }

    void Update(int voice, const AudioVoice& now) override {
        SDL_LockAudioDevice(dev_);
        for (Voice& x : voices_)
            if (x.id == voice) {
                auto clip = x.v.clip;
                x.v = now;
                if (!x.v.clip) x.v.clip = clip;
                Gains(x);
            }
        SDL_UnlockAudioDevice(dev_);
    }

    void SetListener(const Vector3& position, const Quaternion& rotation) override {
        SDL_LockAudioDevice(dev_);
        listener_ = position;
        right_ = rotation * Vector3::right();
        for (Voice& x : voices_) Gains(x);
        SDL_UnlockAudioDevice(dev_);
    }

    void SetPaused(bool paused) override { SDL_PauseAudioDevice(dev_, paused ? 1 : 0); }

  private:
    // Volume with distance and pan for positional voices (equal-power pan).
    void Gains(Voice& x) const {
        float vol = Mathf::Clamp01(x.v.volume);
        float blend = Mathf::Clamp01(x.v.spatialBlend);
        float l = 0.7071f, r = 0.7071f, att = 1;
        if (blend > 0) {
            Vector3 d = x.v.position - listener_;
            float dist = d.magnitude();
            att = 1.0f / (1.0f + std::max(0.0f, dist - 1.0f) * 0.12f);
            float pan = dist > 1e-3f ? Vector3::Dot(d / dist, right_) : 0.0f;
            float a = (pan + 1) * 0.25f * Mathf::PI;
            l = std::cos(a);
            r = std::sin(a);
        }
        float flat = 0.7071f;
        x.gainL = vol * (flat * (1 - blend) + l * att * blend) * 1.4142f;
        x.gainR = vol * (flat * (1 - blend) + r * att * blend) * 1.4142f;
    }

    static void Callback(void* self, Uint8* stream, int bytes) {
        static_cast<SdlAudioMixer*>(self)->Mix(reinterpret_cast<float*>(stream),
                                               bytes / int(sizeof(float) * 2));
    }

    void Mix(float* out, int frames) {
        std::fill(out, out + frames * 2, 0.0f);
        for (Voice& x : voices_) {
            const AudioClip& c = *x.v.clip;
            const int n = c.sampleCount();
            const int ch = c.channels;
            const double step = double(std::max(0.01f, x.v.pitch)) * c.frequency / rate_;
            for (int f = 0; f < frames; ++f) {
                if (x.pos >= n) {
                    if (!x.v.loop) break;
                    x.pos = std::fmod(x.pos, double(n));
                }
                int i0 = int(x.pos);
                int i1 = i0 + 1 < n ? i0 + 1 : (x.v.loop ? 0 : i0);
                float t = float(x.pos - i0);
                float sl = c.samples[size_t(i0) * ch] * (1 - t) + c.samples[size_t(i1) * ch] * t;
                float sr = ch > 1 ? c.samples[size_t(i0) * ch + 1] * (1 - t) +
                                        c.samples[size_t(i1) * ch + 1] * t
                                  : sl;
                out[f * 2] += sl / 32768.0f * x.gainL;
                out[f * 2 + 1] += sr / 32768.0f * x.gainR;
                x.pos += step;
            }
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [](const Voice& x) {
                                         return !x.v.loop && x.pos >= x.v.clip->sampleCount();
                                     }),
                      voices_.end());
        // Soft limit above 0.8: many voices at once bend instead of clipping.
        for (int i = 0; i < frames * 2; ++i) {
            float a = std::fabs(out[i]);
            if (a > 0.8f)
                out[i] = std::copysign(0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f), out[i]);
        }
    }

    SDL_AudioDeviceID dev_ = 0;
    int rate_ = 44100;
    int next_ = 1;
    std::vector<Voice> voices_;  // guarded by the device lock
    Vector3 listener_;
    Vector3 right_ = Vector3::right();
};

}  // namespace

std::unique_ptr<AudioMixer> OpenSdlAudioMixer(std::string* error) {
    auto m = std::make_unique<SdlAudioMixer>();
    if (!m->Open(error)) return nullptr;
    return m;
}

}  // namespace convoy
