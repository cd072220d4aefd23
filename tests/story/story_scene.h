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
#include "platform/core/transcript.h"
#include "platform/prefs/player_prefs.h"

namespace convoy::testing {

class StoryScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        previousRoots_ = Assets::Roots();
        Assets::SetRoots({CONVOY_SOURCE_DIR "/tests/fixtures/story", CONVOY_SOURCE_DIR "/assets",
                          CONVOY_BINARY_DIR "/assets"});
        PlayerPrefs::UseMemory();
        listener_ = Transcript::AddListener([this](const TranscriptEvent& e) {
            events.push_back({e.kind(), e.fields(), Time::time(), Time::realtimeSinceStartup()});
        });
    }
    void TearDown() override {
        Transcript::RemoveListener(listener_);
        Assets::SetRoots(previousRoots_);
        Time::SetTimeScale(1);
    }
    void Load(const std::string& file, int level = 1) {
        PlayerPrefs::SetInt("LevelNumber", level);
        engine.scenes().SetBuildTable(
            {{0, "next.json", {"Menu"}}, {1, file, {"Story"}}, {2, "next.json", {"Next"}}});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(1, &error)) << error;
        engine.Frame(kFrame);
    }
    void Frame() { engine.Frame(kFrame); }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Frame(kFrame);
    }
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            engine.Frame(kFrame);
        }
        return done();
    }
    // The live object at a path, inactive ones included.
    static GameObject* Obj(const std::string& path) {
        for (GameObject* go : Engine::Current().LiveObjects())
            if (go->Path() == path && !go->destroyed()) return go;
        return nullptr;
    }
    template <class T>
    static T* Get(const std::string& path) {
        GameObject* go = Obj(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    int Count(const std::string& kind, const std::string& needle = "") const {
        int n = 0;
        for (auto& e : events)
            if (e.kind == kind && e.fields.find(needle) != std::string::npos) ++n;
        return n;
    }

    struct Seen {
        std::string kind;
        std::string fields;
        double t = 0;   // game time
        double rt = 0;  // real time
    };
    Engine engine;
    std::vector<Seen> events;

  private:
    int listener_ = 0;
    std::vector<std::string> previousRoots_;
};

}  // namespace convoy::testing
