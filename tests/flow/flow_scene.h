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
#include "platform/prefs/player_prefs.h"
#include "support/asset_roots.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy::testing {

using Seen = support::RecordedEvent;

class FlowScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        PlayerPrefs::UseMemory();
        AdsUtility::Reset();
        std::vector<BuildEntry> table{{0, "menu.json", {"MainMenu"}}};
        for (int i = 1; i <= 13; ++i)
            table.push_back({i, "level.json", {"Level" + std::to_string(i)}});
        engine.scenes().SetBuildTable(table);
    }

    void Load(int index) {
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(index, &error)) << error;
        engine.Frame(kFrame);
    }
    void Run(double seconds) { support::RunFor(engine, seconds, kFrame); }
    static GameObject* Obj(const std::string& path) { return support::Obj(path); }
    // The events of one kind, as their field text.
    std::vector<std::string> Of(const std::string& kind) const { return recorder_.Fields(kind); }
    static std::string Ad(const std::string& call, const std::string& placement) {
        return "\"call\":\"" + call + "\",\"placement\":\"" + placement + "\"";
    }
    static std::string Loaded(int index) {
        return "\"index\":" + std::to_string(index) + ",\"name\":\"" +
               (index == 0 ? std::string("MainMenu") : "Level" + std::to_string(index)) + "\"";
    }

  private:
    support::AssetRoots roots_{
        {CONVOY_SOURCE_DIR "/tests/fixtures/flow", CONVOY_SOURCE_DIR "/assets"}};
    support::TranscriptRecorder recorder_{support::TranscriptRecorder::Logs::Apart};

  protected:
    Engine engine;
    std::vector<Seen>& events = recorder_.events;  // all but the log
    std::vector<std::string>& logs = recorder_.logs;
};

}  // namespace convoy::testing
