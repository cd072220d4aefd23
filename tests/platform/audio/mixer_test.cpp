// The software mixer both back ends share, and the headless recorder that writes it to a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/footstep_sounds.h"
#include "platform/audio/software_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

// A clip of `seconds` at a steady level (half of full scale), so what is mixed reads exactly.
std::shared_ptr<const AudioClip> Steady(double seconds, int rate = 1000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "Audio/Steady";
    c->frequency = rate;
    c->channels = 1;
    c->samples.assign(size_t(seconds * rate), int16_t(16384));
    return c;
}

AudioVoice VoiceOf(std::shared_ptr<const AudioClip> clip) {
    AudioVoice v;
    v.clip = std::move(clip);
    return v;
}

TEST(SoftwareMixer, GainsFollowVolumeGroupsDistanceAndDirection) {
    struct Case {
        const char* what;
        float volume, blend, spread;
        Vector3 at;
        AudioRolloff rolloff;
        AudioGroup group;
        float left, right;
    };
    using R = AudioRolloff;
    const AudioGroup E = AudioGroup::Effects, M = AudioGroup::Music;
    // Listener at the origin facing +z; right is +x. Distances 2 (min) .. 20 (max).
    const Case cases[] = {
        {"flat at full volume", 1, 0, 0, {50, 0, 0}, R::Logarithmic, E, 1, 1},
        {"flat, half volume", 0.5f, 0, 0, {0, 0, 0}, R::Logarithmic, E, 0.5f, 0.5f},
        {"music at the music volume", 1, 0, 0, {}, R::Logarithmic, M, 0.4f, 0.4f},
        {"straight ahead within min", 1, 1, 0, {0, 0, 1}, R::Logarithmic, E, 1, 1},
        {"ahead at twice min: half", 1, 1, 0, {0, 0, 4}, R::Logarithmic, E, 0.5f, 0.5f},
        {"logarithmic: no quieter past max", 1, 1, 0, {0, 0, 400}, R::Logarithmic, E, 0.1f, 0.1f},
        {"linear: halfway to max", 1, 1, 0, {0, 0, 11}, R::Linear, E, 0.5f, 0.5f},
        {"linear: silent past max", 1, 1, 0, {0, 0, 25}, R::Linear, E, 0, 0},
        {"hard right", 1, 1, 0, {1, 0, 0}, R::Logarithmic, E, 0, 1.41421f},
        {"half positional, hard left", 1, 0.5f, 0, {-1, 0, 0}, R::Logarithmic, E, 1.20711f, 0.5f},
        {"spread all round: no direction", 1, 1, 1, {11, 0, 0}, R::Linear, E, 0.5f, 0.5f},
    };
    SoftwareMixer mix(1000);
    mix.SetVolumes({1, 0.4f, 1});
    mix.SetListener({0, 0, 0}, Quaternion::identity());
    for (const Case& c : cases) {
        AudioVoice v = VoiceOf(Steady(0.1));
        v.volume = c.volume;
        v.spatialBlend = c.blend;
        v.spread = c.spread;
        v.position = c.at;
        v.rolloff = c.rolloff;
        v.group = c.group;
        v.minDistance = 2;
        v.maxDistance = 20;
        float l = -1, r = -1;
        mix.Gains(v, &l, &r);
        EXPECT_NEAR(l, c.left, 1e-4) << c.what;
        EXPECT_NEAR(r, c.right, 1e-4) << c.what;
    }
}

TEST(SoftwareMixer, RendersVoicesAtTheirPitchAndGlidesToANewVolume) {
    SoftwareMixer mix(1000);
    mix.SetVolumes({0.5f, 1, 1});  // the master halves everything
    mix.Start(1, VoiceOf(Steady(0.2)));
    std::vector<float> out(200);
    mix.Render(out.data(), 100);  // 0.1 s
    EXPECT_NEAR(out[0], 0.25f, 1e-4);
    EXPECT_NEAR(out[199], 0.25f, 1e-4);
    // A new volume is reached over one block, not at its first sample.
    AudioVoice louder = VoiceOf(nullptr);
    louder.volume = 1;
    louder.pitch = 2;
    mix.Update(1, louder);
    mix.SetVolumes({1, 1, 1});
    mix.Render(out.data(), 100);
    EXPECT_LT(out[0], 0.27f);
    EXPECT_NEAR(out[2 * 49], 0.375f, 0.01f);  // halfway up when the clip runs out
    // At twice the pitch the clip's second 0.1 s took 0.05 s: it is over, and let go.
    EXPECT_EQ(out[2 * 60], 0.0f);
    EXPECT_EQ(mix.voiceCount(), 0u);
    // A loop goes round; a voice stopped is gone.
    AudioVoice loop = VoiceOf(Steady(0.03));
    loop.loop = true;
    mix.Start(2, loop);
    mix.Render(out.data(), 100);
    EXPECT_NEAR(out[199], 0.5f, 1e-4);
    mix.Stop(2);
    mix.Render(out.data(), 100);
    EXPECT_EQ(out[0], 0.0f);
}

struct Wav {
    int channels = 0, rate = 0;
    uint32_t riffSize = 0, dataSize = 0;
    std::vector<int16_t> samples;
};
Wav ReadBack(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    Wav w;
    if (b.size() < 44) return w;
    auto u32 = [&](size_t at) {
        return uint32_t(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24));
    };
    w.riffSize = u32(4);
    w.channels = b[22] | (b[23] << 8);
    w.rate = int(u32(24));
    w.dataSize = u32(40);
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back(int16_t(b[i] | (b[i + 1] << 8)));
    return w;
}

class Recorder : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
        SetAudioMixer(nullptr);
        file = fs::temp_directory_path() / ("convoy_rec_" + std::to_string(getpid()) + ".wav");
    }
    void TearDown() override {
        SetMixerVolumes({});
        SetAudioMixer(nullptr);
        fs::remove(file);
    }
    Engine engine;
    fs::path file;
};

TEST_F(Recorder, AWavFileHoldsWhatPlayedIncludingLoopsStartedBeforeTheRecording) {
    RecordingMixer* mixer = RecordingAudioMixer();
    AudioVoice hum = VoiceOf(Steady(0.05, 44100));
    hum.loop = true;
    mixer->Start(hum);  // playing already when the recording begins
    std::string error;
    ASSERT_TRUE(mixer->StartWav(file.string(), 8000, &error)) << error;
    mixer->Advance(0.25);
    SetMixerVolumes({0, 1, 1});  // the master turned right down
    mixer->Advance(0.25);
    mixer->Advance(1.0 / 16000);  // half a frame: carried over, not lost
    mixer->Advance(1.0 / 16000);
    mixer->FinishWav();
    Wav w = ReadBack(file);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 8000);
    ASSERT_EQ(w.samples.size(), size_t(2 * 4001));
    EXPECT_EQ(w.dataSize, uint32_t(4 * 4001));
    EXPECT_EQ(w.riffSize, 36 + w.dataSize);
    EXPECT_NEAR(w.samples[2 * 100] / 32767.0, 0.5, 0.01);  // the loop, at full volume
    EXPECT_EQ(w.samples[2 * 3900], 0);                     // silenced by the master volume
}

TEST_F(Recorder, TheRunsVolumesPassToANewMixerAndANewRunStartsAtFull) {
    SetMixerVolumes({0.8f, 2.0f, -1.0f});  // kept within 0..1
    EXPECT_EQ(CurrentMixerVolumes(), (MixerVolumes{0.8f, 1, 0}));
    SetAudioMixer(std::make_unique<RecordingMixer>());
    EXPECT_EQ(RecordingAudioMixer()->volumes(), (MixerVolumes{0.8f, 1, 0}));
    Engine next;  // a new run
    EXPECT_EQ(CurrentMixerVolumes(), MixerVolumes{});
    EXPECT_EQ(RecordingAudioMixer()->volumes(), MixerVolumes{});
}

TEST_F(Recorder, ClipsWithoutASourcePlayOnceWhereTheyAreOrEverywhere) {
    AudioSource::PlayClipAtPoint("Audio/Board", {3, 0, 4}, 0.7f);
    AudioSource::PlayClip("Audio/click", 0.5f, AudioGroup::Effects);
    AudioSource::PlayClip("Audio/NoSuchClip");
    const auto& e = RecordingAudioMixer()->entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].clip, "Audio/Board");
    EXPECT_EQ(e[0].spatialBlend, 1.0f);
    EXPECT_EQ(e[0].volume, 0.7f);
    EXPECT_TRUE(e[0].oneShot);
    EXPECT_EQ(e[1].clip, "Audio/click");
    EXPECT_EQ(e[1].spatialBlend, 0.0f);
}

TEST_F(Recorder, FootstepsComeEveryStrideInTurnAndNotWhenPutSomewhereElse) {
    GameObject* walker = GameObject::Create("Walker");
    auto* steps = walker->AddComponent<FootstepSounds>();
    steps->stride = 0.5f;
    engine.Frame(0.02);
    auto walk = [&](Vector3 by, int frames) {
        for (int i = 0; i < frames; ++i) {
            walker->transform().SetPosition(walker->transform().position() + by);
            engine.Frame(0.02);
        }
    };
    walk({0.1f, 0.3f, 0}, 12);  // 1.2 m over the ground (climbing does not count): two steps
    walk({0, 0, 30}, 1);        // put 30 m away
    walk({0, 0, 0}, 20);        // standing
    walk({0, 0, 0.05f}, 8);     // 0.4 m more: a third
    std::vector<std::string> played;
    for (auto& e : RecordingAudioMixer()->entries()) played.push_back(e.clip);
    EXPECT_EQ(played,
              (std::vector<std::string>{"Audio/Footstep1", "Audio/Footstep2", "Audio/Footstep1"}));
}

}  // namespace
}  // namespace convoy
