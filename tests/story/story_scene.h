#pragma once
// The story tests' world: a build table of the story fixtures (index 1 the scene under test,
// index 2 a marker scene to load on to), fresh preferences, and the transcript events seen with
// their game and real times. One frame is one physics step (50 frames a second).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "support/asset_roots.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy::testing {

class StoryScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override { PlayerPrefs::UseMemory(); }
    void TearDown() override { Time::SetTimeScale(1); }
    void Load(const std::string& file, int level = 1) {
        PlayerPrefs::SetInt("LevelNumber", level);
        engine.scenes().SetBuildTable(
            {{0, "next.json", {"Menu"}}, {1, file, {"Story"}}, {2, "next.json", {"Next"}}});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(1, &error)) << error;
        engine.Frame(kFrame);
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
    int Count(const std::string& kind, const std::string& needle = "") const {
        return recorder_.Count(kind, needle);
    }

    using Seen = support::RecordedEvent;  // with its game time t and real time rt

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/tests/fixtures/story",
                                CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"}};
    support::TranscriptRecorder recorder_;

  protected:
    Engine engine;
    std::vector<Seen>& events = recorder_.events;
};

}  // namespace convoy::testing
