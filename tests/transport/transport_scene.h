#pragma once
// The transport tests' world: a build table whose index 1 is a fixture scene and index 2 a
// marker scene (a load of it is visible), fresh preferences, and the transcript events seen.
// One frame is one physics step (50 frames a second).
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

class TransportScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        SetAudioMixer(nullptr);
        PlayerPrefs::UseMemory();
        AdsUtility::Reset();
        engine.scenes().SetBuildTable(
            {{0, "next.json", {"Menu"}}, {1, "stops.json", {"Stops"}}, {2, "next.json", {"Next"}}});
    }
    void TearDown() override { Time::SetTimeScale(1); }
    void Load(int index = 1) {
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(index, &error)) << error;
        engine.Frame(kFrame);
    }
    void Frame() { engine.Frame(kFrame); }
    void Run(double seconds) { support::RunFor(engine, seconds, kFrame); }
    // Frames until the condition holds; false after `seconds`.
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
    // Sounds started with this clip so far.
    static int Played(const std::string& clip) {
        int n = 0;
        for (auto& e : RecordingAudioMixer()->entries())
            if (e.what == "start" && e.clip == clip) ++n;
        return n;
    }
    int Count(const std::string& kind, const std::string& needle = "") const {
        return recorder_.Count(kind, needle);
    }

    using Seen = support::RecordedEvent;  // with its game time t

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/tests/fixtures/transport",
                                CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"}};
    support::TranscriptRecorder recorder_;

  protected:
    Engine engine;
    std::vector<Seen>& events = recorder_.events;
};

}  // namespace convoy::testing
