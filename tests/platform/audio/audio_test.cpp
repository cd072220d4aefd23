#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "support/asset_roots.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetAudioMixer(nullptr);  // a fresh recording mixer
        mixer = RecordingAudioMixer();
        go = GameObject::Create("Speaker");
        source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    void Run(double seconds) { support::RunFor(engine, seconds, 0.02); }
    std::vector<std::string> Starts() const {
        std::vector<std::string> out;
        for (auto& e : mixer->entries()) out.push_back(e.what + " " + e.clip);
        return out;
    }
    support::AssetRoots roots{{CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"}};
    Engine engine;
    RecordingMixer* mixer = nullptr;
    GameObject* go = nullptr;
    AudioSource* source = nullptr;
    support::TranscriptRecorder transcript{support::TranscriptRecorder::Logs::Apart};
    std::vector<std::string>& logs = transcript.logs;
};

TEST_F(AudioTest, EveryClipTheGameNamesLoadsFromItsResourcePath) {
    for (const char* name : {"Audio/success",      "Audio/Gong",         "Audio/Tap",
                             "Audio/Alarm",        "Audio/DoorOpen",     "Audio/DoorClose",
                             "Audio/DoorSlam",     "Audio/Knocking",     "Audio/Drawer",
                             "Audio/RoomAmbience", "Audio/WaveStart",    "Audio/WaveEnd",
                             "Audio/ButtonPress",  "Audio/Dead",         "Audio/GhostDisappear",
                             "Audio/MonsterRoar",  "Audio/ScreamFemale", "Audio/ScreamMale",
                             "Audio/ClownScream",  "Audio/DemonGirl",    "Audio/ClownLaugh1",
                             "Audio/ClownLaugh2"}) {
        auto clip = AudioClip::Load(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->channels, 1) << name;
        EXPECT_EQ(clip->frequency, 22050) << name;
        EXPECT_GT(clip->length(), 0.05f) << name;
    }
    EXPECT_EQ(AudioClip::FileFor("Audio/success"), "audio/success.wav");
    EXPECT_TRUE(logs.empty());
}

TEST_F(AudioTest, PlayLastsTheClipsLengthOverThePitchInRealTime) {
    source->clip = "Audio/Gong";
    source->pitch = 2;
    source->volume = 0.5f;
    float length = AudioClip::Load("Audio/Gong")->length();
    Time::SetTimeScale(0);  // paused: sound goes on
    source->Play();
    ASSERT_EQ(mixer->entries().size(), 1u);
    EXPECT_EQ(mixer->entries()[0].volume, 0.5f);
    EXPECT_EQ(mixer->entries()[0].pitch, 2.0f);
    // At pitch 2 the clip lasts half its length. This stops 0.1 s short of that end and the next
    // Run goes 0.1 s beyond it, which leaves room for rounding to whole frames.
    Run(length / 2 - 0.1);
    EXPECT_TRUE(source->isPlaying());
    Run(0.2);
    EXPECT_FALSE(source->isPlaying());
    Time::SetTimeScale(1);

    // A one-shot layers on top; Play again restarts the main clip; a loop outlasts its length.
    source->loop = true;
    source->Play();
    source->PlayOneShot("Audio/Tap");
    // The pitch is still 2, so this is time for two passes of Gong; without the loop it would have
    // ended halfway.
    Run(length);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // The first Gong ran out by itself and left no stop entry; only the explicit Stop is recorded.
    // The indices below follow this order: entry 1 is the looped Gong and entry 2 the one-shot.
    EXPECT_EQ(Starts(), (std::vector<std::string>{"start Audio/Gong", "start Audio/Gong",
                                                  "start Audio/Tap", "stop Audio/Gong"}));
    EXPECT_TRUE(mixer->entries()[1].loop);
    EXPECT_TRUE(mixer->entries()[2].oneShot);
}

// Play and PlayOneShot share the report for a name: three failed calls give one line, and nothing
// reaches the mixer.
TEST_F(AudioTest, AMissingClipPlaysNothingAndLogsOneLine) {
    source->clip = "Audio/NoSuchSound";
    source->Play();
    source->Play();
    source->PlayOneShot("Audio/NoSuchSound");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(mixer->entries().empty());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("Audio/NoSuchSound"), std::string::npos) << logs[0];
}

TEST_F(AudioTest, DeactivatingTheObjectStopsItsSounds) {
    source->clip = "Audio/RoomAmbience";
    source->loop = true;
    source->Play();
    // The stop is expected straight from SetActive, with no frame run in between.
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Starts(),
              (std::vector<std::string>{"start Audio/RoomAmbience", "stop Audio/RoomAmbience"}));
}

// The mixer should hear of a sound again only when something audible changed. Each change gets a
// frame of its own, so the entries can be matched to the steps one by one, and the unchanged
// frames at the beginning and the move of the flat sound must add none.
TEST_F(AudioTest, PlayingSoundsFollowVolumeChangesAndPositionalOnesTheirObject) {
    source->clip = "Audio/RoomAmbience";
    source->loop = true;
    source->Play();
    Run(0.1);
    source->volume = 0.25f;
    Run(0.02);
    go->transform().SetPosition({5, 0, 0});  // flat sound: moving it changes nothing
    Run(0.02);
    source->spatialBlend = 1;
    Run(0.02);
    go->transform().SetPosition({6, 0, 0});
    Run(0.02);
    std::vector<std::string> seen;
    for (auto& e : mixer->entries())
        seen.push_back(e.what + " " + std::to_string(e.volume).substr(0, 4) + " " +
                       std::to_string(int(e.spatialBlend)));
    // The volume is cut to four characters, so 0.250000 reads "0.25". The last two entries look
    // alike because the text leaves out the position: one comes from the blend change, the other
    // from the move.
    EXPECT_EQ(seen, (std::vector<std::string>{"start 1.00 0", "update 0.25 0", "update 0.25 1",
                                              "update 0.25 1"}));
}

TEST(WavReader, BadFilesAreNamedWithTheFault) {
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's file.
    fs::path file = fs::temp_directory_path() / ("convoy_wav_" + std::to_string(getpid()) + ".wav");
    // Builds a 44-byte mono header at 8000 Hz with numbers stored low byte first. Byte rate and
    // block size are fixed at 16000 and 2, which fit 16-bit samples only, and the RIFF size stays
    // zero, so the accepted file below also shows that the reader does not insist on that size.
    auto header = [](uint16_t format, uint16_t bits, uint32_t dataBytes) {
        std::string h = "RIFF" + std::string(4, '\0') + "WAVEfmt ";
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) h += char((v >> (8 * i)) & 0xff);
        };
        auto u16 = [&](uint16_t v) {
            h += char(v & 0xff);
            h += char(v >> 8);
        };
        u32(16);
        u16(format);
        u16(1);
        u32(8000);
        u32(16000);
        u16(2);
        u16(bits);
        h += "data";
        u32(dataBytes);
        return h;
    };
    struct Case {
        std::string bytes;
        const char* fault;
    };
    // Each case breaks one thing: the leading tag, a data size of 100 with only 10 bytes present,
    // the format code, and the sample width. The error must name both the file and the fault.
    for (const Case& c : std::vector<Case>{
             {"RIFX....WAVE", "not a WAV file"},
             {header(1, 16, 100) + std::string(10, '\0'), "runs past the end"},
             {header(3, 32, 4) + std::string(4, '\0'), "only PCM"},
             {header(1, 24, 6) + std::string(6, '\0'), "only 8- and 16-bit"},
         }) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before ReadWav opens the file. Each pass replaces the previous content.
        std::ofstream(file, std::ios::binary) << c.bytes;
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(AudioClip::ReadWav(file.string(), &clip, &error)) << c.fault;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    // A good 16-bit file: 4 samples, 0.5 ms at 8 kHz.
    std::ofstream(file, std::ios::binary)
        << header(1, 16, 8) + std::string("\x01\x00\xff\x7f\x00\x80\x00\x00", 8);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(AudioClip::ReadWav(file.string(), &clip, &error)) << error;
    // Samples are signed and low byte first: ff 7f is 32767 and 00 80 is -32768, the two ends of
    // the range.
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{1, 32767, -32768, 0}));
    EXPECT_FLOAT_EQ(clip.length(), 4.0f / 8000);
    fs::remove(file);
}

}  // namespace
}  // namespace convoy
