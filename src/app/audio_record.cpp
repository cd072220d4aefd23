// --record-audio FILE: what the headless mixer plays, mixed into a 16-bit stereo WAV file as the
// run goes (44.1 kHz, real time of the run), and beside it FILE.clips.txt, one line per sound
// started or stopped: real time, what, clip, volume, pitch, loop. The window plays through the
// sound card instead; SDL's disk driver records it there (SDL_AUDIODRIVER=disk
// SDL_DISKAUDIOFILE=FILE, raw 32-bit float stereo).
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/sim_extension.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/time.h"

namespace convoy {

namespace {

constexpr int kRecordRate = 44100;

class AudioRecorder : public SimExtension {
  public:
    explicit AudioRecorder(std::string path) : path_(std::move(path)) {}
    ~AudioRecorder() override {
        RecordingMixer* mixer = RecordingAudioMixer();
        if (!mixer || !started_) return;
        mixer->FinishWav();
        std::ofstream cues(path_ + ".clips.txt", std::ios::trunc);
        for (const RecordingMixer::Entry& e : mixer->entries()) {
            if (e.what == "update") continue;
            char line[512];
            if (e.what == "stop")
                std::snprintf(line, sizeof line, "%9.3f stop  %s\n", e.time, e.clip.c_str());
            else
                std::snprintf(line, sizeof line, "%9.3f start %-28s vol %.2f pitch %.2f%s%s\n",
                              e.time, e.clip.c_str(), double(e.volume), double(e.pitch),
                              e.loop ? " loop" : "", e.group == AudioGroup::Music ? " music" : "");
            cues << line;
        }
    }

    bool Start(std::string* error) override {
        RecordingMixer* mixer = RecordingAudioMixer();
        if (!mixer) {
            *error =
                "--record-audio records the headless mixer; the window plays through the "
                "sound card (record it with SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE)";
            return false;
        }
        if (!mixer->StartWav(path_, kRecordRate, error)) return false;
        started_ = true;
        last_ = Time::state().realtime.seconds();
        return true;
    }

    void AfterFrame() override {
        RecordingMixer* mixer = RecordingAudioMixer();
        if (!mixer) return;
        double now = Time::state().realtime.seconds();
        mixer->Advance(now - last_);
        last_ = now;
    }

  private:
    std::string path_;
    bool started_ = false;
    double last_ = 0;
};

[[maybe_unused]] const bool registered = RegisterSimOption(
    {"record-audio", true,
     "mix the game's sound into this WAV file (and list the clips in FILE.clips.txt)",
     [](const std::string& value, std::string* error) -> std::unique_ptr<SimExtension> {
         if (value.empty()) {
             *error = "--record-audio needs a file";
             return nullptr;
         }
         return std::make_unique<AudioRecorder>(value);
     }});

}  // namespace

}  // namespace convoy
