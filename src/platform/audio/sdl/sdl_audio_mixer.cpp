#include "platform/audio/sdl/sdl_audio_mixer.h"

#include <SDL.h>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/software_mixer.h"

namespace convoy {

namespace {

// The device's callback mixes on SDL's audio thread: every call into the mixer holds the
// device lock.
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
        mix_ = SoftwareMixer(have.freq);
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }

    int Start(const AudioVoice& voice) override {
        int id = next_++;
        Locked([&] { mix_.Start(id, voice); });
        return id;
    }
    void Stop(int voice) override {
        Locked([&] { mix_.Stop(voice); });
    }
    void Update(int voice, const AudioVoice& now) override {
        Locked([&] { mix_.Update(voice, now); });
    }
    void SetListener(const Vector3& position, const Quaternion& rotation) override {
        Locked([&] { mix_.SetListener(position, rotation); });
    }
    void SetVolumes(const MixerVolumes& volumes) override {
        Locked([&] { mix_.SetVolumes(volumes); });
    }
    void SetPaused(bool paused) override { SDL_PauseAudioDevice(dev_, paused ? 1 : 0); }

  private:
    template <class F>
    void Locked(F&& f) {
        SDL_LockAudioDevice(dev_);
        f();
        SDL_UnlockAudioDevice(dev_);
    }
    static void Callback(void* self, Uint8* stream, int bytes) {
        static_cast<SdlAudioMixer*>(self)->mix_.Render(reinterpret_cast<float*>(stream),
                                                       bytes / int(sizeof(float) * 2));
    }

    SDL_AudioDeviceID dev_ = 0;
    int next_ = 1;
    SoftwareMixer mix_;  // guarded by the device lock
};

}  // namespace

std::unique_ptr<AudioMixer> OpenSdlAudioMixer(std::string* error) {
    auto m = std::make_unique<SdlAudioMixer>();
    if (!m->Open(error)) return nullptr;
    return m;
}

}  // namespace convoy
