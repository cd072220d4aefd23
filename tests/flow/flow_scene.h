/*
 * Gives each derived test an engine with 14 build entries, in-memory preferences and reset ads,
 * and sorts the transcript into `events` and `logs` through a listener. A test calls Load, lets
 * time pass with Run, and compares what Of returns with the texts built by Ad and Loaded. The
 * asset roots are static state, so SetUp saves them and TearDown puts them back.
 */
#pragma once
// A small world for the flow and ad tests: a build table whose index 0 is a menu and whose other
// indices all play the fixture level, fresh preferences, and the transcript events seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_utility.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"
#include "platform/prefs/player_prefs.h"

namespace convoy::testing {

struct Seen {
    std::string kind;
    std::string fields;
    double t = 0;  // game time
};

class FlowScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        previousRoots_ = Assets::Roots();
        Assets::SetRoots({CONVOY_SOURCE_DIR "/tests/fixtures/flow", CONVOY_SOURCE_DIR "/assets"});
        PlayerPrefs::UseMemory();
        AdsUtility::Reset();
        std::vector<BuildEntry> table{{0, "menu.json", {"MainMenu"}}};
        // The levels share one file but not their names, so a scene_loaded event still tells which
        // was asked for: index 3 gives "Level3", the text Loaded(3) builds.
        for (int i = 1; i <= 13; ++i)
            table.push_back({i, "level.json", {"Level" + std::to_string(i)}});
        engine.scenes().SetBuildTable(table);
        listener_ = Transcript::AddListener([this](const TranscriptEvent& e) {
            if (e.kind() != "log")
                events.push_back({e.kind(), e.fields(), Time::time()});
            else
                logs.push_back(e.fields());
        });
    }
    void TearDown() override {
        // The listener holds `this`, so it must go before the fixture is destroyed.
        Transcript::RemoveListener(listener_);
        Assets::SetRoots(previousRoots_);
    }

    void Load(int index) {
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(index, &error)) << error;
        // This frame is part of loading: events it causes are already in `events` when Load
        // returns.
        engine.Frame(kFrame);
    }
    void Run(double seconds) {
        // Adding 1/60 again and again is inexact. Without the small slack, a sum just below
        // `seconds` would run one frame too many, such as 61 for Run(1.0).
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Frame(kFrame);
    }
    static GameObject* Obj(const std::string& path) {
        // Compares full paths among the live objects and returns the first match, or null if there
        // is none.
        for (GameObject* go : Engine::Current().LiveObjects())
            if (go->Path() == path) return go;
        return nullptr;
    }
    // The events of one kind, as their field text.
    std::vector<std::string> Of(const std::string& kind) const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.kind == kind) out.push_back(e.fields);
        return out;
    }
    // The text must equal the event's fields exactly, so the order of call and placement matters.
    static std::string Ad(const std::string& call, const std::string& placement) {
        return "\"call\":\"" + call + "\",\"placement\":\"" + placement + "\"";
    }
    static std::string Loaded(int index) {
        return "\"index\":" + std::to_string(index) + ",\"name\":\"" +
               (index == 0 ? std::string("MainMenu") : "Level" + std::to_string(index)) + "\"";
    }

    Engine engine;
    std::vector<Seen> events;
    std::vector<std::string> logs;

  private:
    int listener_ = 0;
    std::vector<std::string> previousRoots_;
};

}  // namespace convoy::testing
