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
#include "platform/core/transcript.h"
#include "platform/prefs/player_prefs.h"

namespace convoy::testing {

class TransportScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        previousRoots_ = Assets::Roots();
        Assets::SetRoots({CONVOY_SOURCE_DIR "/tests/fixtures/transport",
                          CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
        SetAudioMixer(nullptr);
        PlayerPrefs::UseMemory();
        AdsUtility::Reset();
        engine.scenes().SetBuildTable(
            {{0, "next.json", {"Menu"}}, {1, "stops.json", {"Stops"}}, {2, "next.json", {"Next"}}});
        listener_ = Transcript::AddListener([this](const TranscriptEvent& e) {
            events.push_back({e.kind(), e.fields(), Time::time()});
        });
    }
    void TearDown() override {
        Transcript::RemoveListener(listener_);
        Assets::SetRoots(previousRoots_);
        Time::SetTimeScale(1);
    }
    void Load(int index = 1) {
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(index, &error)) << error;
        engine.Frame(kFrame);
    }
    void Frame() { engine.Frame(kFrame); }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Frame(kFrame);
    }
    // Frames until the condition holds; false after `seconds`.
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
    // Sounds started with this clip so far.
    static int Played(const std::string& clip) {
        int n = 0;
        for (auto& e : RecordingAudioMixer()->entries())
            if (e.what == "start" && e.clip == clip) ++n;
        return n;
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
        double t = 0;
    };
    Engine engine;
    std::vector<Seen> events;

  private:
    int listener_ = 0;
    std::vector<std::string> previousRoots_;
};

}  // namespace convoy::testing
