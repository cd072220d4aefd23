#pragma once
// The combat tests' world: a build table whose index 0 is a menu stub and whose indices 1 to 13
// all play the scene under test (so a test picks the build index it plays at), fresh preferences,
// the recording mixer, and the transcript events seen with their game times. One frame is one
// physics step (50 frames a second).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_utility.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "support/asset_roots.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy::testing {

class CombatScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        PlayerPrefs::UseMemory();
        AdsUtility::Reset();
        SetAudioMixer(nullptr);
    }
    void TearDown() override { Time::SetTimeScale(1); }
    // Plays `file` as build index `index`, with "LevelNumber" = level; with firstFrame false the
    // scene is built but its first frame (Start) is left to the test.
    void Load(const std::string& file, int index = 2, int level = 2, bool firstFrame = true) {
        PlayerPrefs::SetInt("LevelNumber", level);
        std::vector<BuildEntry> table{{0, "menu.json", {"MainMenu"}}};
        for (int i = 1; i <= 13; ++i) table.push_back({i, file, {"Level" + std::to_string(i)}});
        engine.scenes().SetBuildTable(table);
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(index, &error)) << error;
        if (firstFrame) engine.Frame(kFrame);
    }
    void Frame() { engine.Frame(kFrame); }
    void Run(double seconds) { support::RunFor(engine, seconds, kFrame); }
    template <class F>
    bool RunUntil(F done, double seconds) {
        return support::RunUntil(engine, done, seconds, kFrame);
    }
    // The live object at a path, inactive ones included.
    static GameObject* Obj(const std::string& path) { return support::Obj(path); }
    template <class T>
    static T* Get(const std::string& path) {
        return support::Get<T>(path);
    }
    static bool Active(const std::string& path) { return support::Active(path); }
    int Count(const std::string& kind, const std::string& needle = "") const {
        return recorder_.Count(kind, needle);
    }
    // Game time of the first event of a kind holding `needle`, or -1.
    double FirstAt(const std::string& kind, const std::string& needle) const {
        const Seen* e = recorder_.First(kind, needle);
        return e ? e->t : -1;
    }
    // Sounds started so far with that clip.
    static int Played(const std::string& clip) {
        int n = 0;
        if (RecordingMixer* m = RecordingAudioMixer())
            for (auto& e : m->entries())
                if (e.what == "start" && e.clip == clip) ++n;
        return n;
    }

    using Seen = support::RecordedEvent;  // with its game time t

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/tests/fixtures/combat",
                                CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"}};
    support::TranscriptRecorder recorder_;

  protected:
    Engine engine;
    std::vector<Seen>& events = recorder_.events;
};

}  // namespace convoy::testing
