#pragma once
// The career tests' world: build index 1 is the fixture of eleven career stops (the others a
// marker scene, so that a load of any index is visible), fresh preferences, and the transcript
// events seen. One frame is one physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_utility.h"
#include "career/advance_bus_stop_selection.h"
#include "career/advance_pick_and_drop.h"
#include "navigation/check_point_nav.h"
#include "navigation/player_stats.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "support/asset_roots.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy::testing {

class CareerScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;
    static constexpr const char* kStops[] = {"Market",   "Station", "Park",    "School",
                                             "Harbour",  "Museum",  "Stadium", "Library",
                                             "Hospital", "Zoo",     "Airport"};

    void SetUp() override {
        PlayerPrefs::UseMemory();
        AdsUtility::Reset();
        std::vector<BuildEntry> table;
        for (int i = 0; i <= 13; ++i)
            table.push_back(
                {i, i == 1 ? "stops.json" : "next.json", {"Scene" + std::to_string(i)}});
        engine.scenes().SetBuildTable(table);
    }
    void TearDown() override { Time::SetTimeScale(1); }
    // Loads the stops for a level and runs its first frame.
    void LoadLevel(int level) {
        PlayerPrefs::SetInt("LevelNumber", level);
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(1, &error)) << error;
        engine.Frame(kFrame);
        bus = Obj("Big Rig");
        body = bus->GetComponent<Rigidbody>();
        stats = bus->GetComponent<PlayerStats>();
        stand = Get<AdvanceBusStopSelection>("Bus Stand");
    }
    void Frame() { engine.Frame(kFrame); }
    void Run(double seconds) { support::RunFor(engine, seconds, kFrame); }
    template <class F>
    bool RunUntil(F done, double seconds) {
        return support::RunUntil(engine, done, seconds, kFrame);
    }
    static GameObject* Obj(const std::string& path) { return support::Obj(path); }
    template <class T>
    static T* Get(const std::string& path) {
        return support::Get<T>(path);
    }
    static std::string Label(const std::string& path) {
        Text* t = Get<Text>(path);
        return t ? t->text : "<none>";
    }
    // Stop `name`'s group and its AdvancePickAndDrop.
    static GameObject* Group(const std::string& name) { return Obj("Stops/" + name + "/Group"); }
    static AdvancePickAndDrop* StopOf(const std::string& name) {
        return Get<AdvancePickAndDrop>("Stops/" + name + "/Group/Stop");
    }
    // Switches a stop on as the selection would, with its TYPE, and runs a frame for its start.
    AdvancePickAndDrop* SwitchOn(const std::string& name, const char* type) {
        Group(name)->SetActive(true);
        AdvancePickAndDrop* s = StopOf(name);
        s->TYPE = type;
        Frame();
        return s;
    }
    // Puts the bus at rest in a stop's volume.
    void ParkAt(AdvancePickAndDrop* stop, float speed = 0) {
        bus->transform().SetPosition(stop->transform().position() - Vector3{0, 0.9f, 0});
        body->velocity = {0, 0, speed};
    }
    GameObject* ArrowTarget() const { return CheckPointNav::Of(bus)->CheckPointToTarget.get(); }
    int Count(const std::string& kind, const std::string& needle = "") const {
        return recorder_.Count(kind, needle);
    }

    using Seen = support::RecordedEvent;  // with its game time t

  private:
    support::AssetRoots roots_{
        {CONVOY_SOURCE_DIR "/tests/fixtures/career", CONVOY_SOURCE_DIR "/assets"}};
    support::TranscriptRecorder recorder_;

  protected:
    Engine engine;
    std::vector<Seen>& events = recorder_.events;
    GameObject* bus = nullptr;
    Rigidbody* body = nullptr;
    PlayerStats* stats = nullptr;
    AdvanceBusStopSelection* stand = nullptr;
};

}  // namespace convoy::testing
