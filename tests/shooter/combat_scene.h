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
#include "platform/core/transcript.h"
#include "platform/prefs/player_prefs.h"

namespace convoy::testing {

class CombatScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        previousRoots_ = Assets::Roots();
        Assets::SetRoots({CONVOY_SOURCE_DIR "/tests/fixtures/combat", CONVOY_SOURCE_DIR "/assets",
                          CONVOY_BINARY_DIR "/assets"});
        PlayerPrefs::UseMemory();
        AdsUtility::Reset();
        SetAudioMixer(nullptr);
        listener_ = Transcript::AddListener([this](const TranscriptEvent& e) {
            events.push_back({e.kind(), e.fields(), Time::time()});
        });
    }
    void TearDown() override {
        Transcript::RemoveListener(listener_);
        Assets::SetRoots(previousRoots_);
        Time::SetTimeScale(1);
    }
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
    static bool Active(const std::string& path) {
        GameObject* go = Obj(path);
        return go && go->activeInHierarchy();
    }
    int Count(const std::string& kind, const std::string& needle = "") const {
        int n = 0;
        for (auto& e : events)
            if (e.kind == kind && e.fields.find(needle) != std::string::npos) ++n;
        return n;
    }
    // Game time of the first event of a kind holding `needle`, or -1.
    double FirstAt(const std::string& kind, const std::string& needle) const {
        for (auto& e : events)
            if (e.kind == kind && e.fields.find(needle) != std::string::npos) return e.t;
        return -1;
    }
    // Sounds started so far with that clip.
    static int Played(const std::string& clip) {
        int n = 0;
        if (RecordingMixer* m = RecordingAudioMixer())
            for (auto& e : m->entries())
                if (e.what == "start" && e.clip == clip) ++n;
        return n;
    }

    struct Seen {
        std::string kind;
        std::string fields;
        double t = 0;  // game time
    };
    Engine engine;
    std::vector<Seen> events;

  private:
    int listener_ = 0;
    std::vector<std::string> previousRoots_;
};

}  // namespace convoy::testing
