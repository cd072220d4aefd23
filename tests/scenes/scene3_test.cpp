// Scene 3, level 3's checkpoint delivery, as the game ships it: in process for the place (where
// the truck starts, that the barriers hold it), and through convoy-sim from the level before it
// to the completion panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "career/check_point.h"
#include "navigation/check_point_nav.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/vehicle/vehicle.h"
#include "sim_run.h"
#include "support/asset_roots.h"
#include "support/world.h"

namespace convoy::testing {
namespace {

using support::Obj;

constexpr double kFrame = 1.0 / 60;
const char* kTruck = "Level3/Big Rig";
const char* kPickUp = "Level3/Pick Up Points/Level3 PickUp";
const char* kEnd = "Level3/End Points/Level3 EndPoint";

class Scene3 : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::UseMemory();
        PlayerPrefs::SetInt("LevelNumber", 3);
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
        ASSERT_TRUE(engine.scenes().LoadNow(3, &err)) << err;
        engine.Frame(kFrame);
        truck = Obj(kTruck);
        ASSERT_NE(truck, nullptr);
    }
    void TearDown() override { Time::SetTimeScale(1); }
    Engine engine;
    GameObject* truck = nullptr;

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/assets"}};
};

TEST_F(Scene3, LevelThreeStartsSouthOfThePickUpWithTheArrowOnIt) {
    Vector3 start = Obj("Level3/Start Points/Level3 Start")->transform().position();
    EXPECT_LT(Vector3::Distance(truck->transform().position(), start), 0.5f);
    EXPECT_TRUE(Obj(kPickUp)->activeSelf());
    EXPECT_FALSE(Obj(kEnd)->activeSelf());
    EXPECT_EQ(Obj(kPickUp)->GetComponent<CheckPoint>()->EndPoint.get(), Obj(kEnd));
    EXPECT_EQ(CheckPointNav::Of(truck)->CheckPointToTarget.get(), Obj(kPickUp));
    // The showcase camera's fixed place watches both posts from the tower.
    for (const char* post : {kPickUp, kEnd})
        EXPECT_LT(Vector3::Distance(Obj(post)->transform().position(), {-152, 8.5f, 180}), 60.0f);
}

TEST_F(Scene3, TheBarriersKeepAFlatOutTruckOnTheRoad) {
    auto* input = truck->GetComponent<VehicleRoot>()->GetInput();
    ASSERT_NE(input, nullptr);
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    // Flat out, hard right, then hard left, then straight on into the north end.
    for (float steer : {1.0f, -1.0f, 0.0f}) {
        for (double t = 0; t < 15; t += kFrame) {
            input->accelerator = 1;
            input->steering = steer;
            engine.Frame(kFrame);
            Vector3 p = truck->transform().position();
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
    }
    EXPECT_GT(minX, -179.0f);
    EXPECT_LT(maxX, -161.0f);
    EXPECT_GT(minZ, 49.0f);
    EXPECT_LT(maxZ, 271.0f);
    EXPECT_GT(maxZ, 100.0f);                            // it did get going
    EXPECT_GT(truck->transform().position().y, -1.0f);  // on the ground, not through it
}

class Scene3Sim : public SimTest {};

TEST_F(Scene3Sim, FromLevelTwosEndToLevelThreesCompletionPanel) {
    SimRun r = Sim({"--scene", "2", "--set", "LevelNumber=2", "--set", "LevelNo=2", "--autopilot",
                    "--trace-text", "--seconds", "300"},
                   R"([{"wait_for": {"kind": "scene_loaded", "index": 3}},
                    {"wait_for": {"kind": "active", "path": "Canvas/CompletePanel", "value": true}}])");
    ASSERT_EQ(r.code, 0) << r.err;
    int level3 = r.Find({"\"kind\":\"prefs\"", "\"key\":\"LevelNumber\"", "\"value\":3"});
    int loaded = r.Find({"\"kind\":\"scene_loaded\"", "\"index\":3"});
    int pickUp = r.Find({"checked in at \\\"Level3/Pick Up Points/Level3 PickUp\\\""});
    int endOn =
        r.Find({"\"kind\":\"active\"", std::string("\"path\":\"") + kEnd + "\"", "\"value\":true"});
    int hudBack = r.Find({"\"path\":\"Canvas/HUD\"", "\"value\":true"}, pickUp);
    int end = r.Find({"checked in at \\\"Level3/End Points/Level3 EndPoint\\\""});
    int message = r.Find({"\"path\":\"Canvas/CompletePanel/Message\""});
    int panel = r.Find({"\"path\":\"Canvas/CompletePanel\"", "\"value\":true"});
    int stopped = r.Find({"\"kind\":\"time_scale\"", "\"value\":0"});
    for (int i : {level3, loaded, pickUp, endOn, hudBack, end, message, panel, stopped})
        ASSERT_GE(i, 0);
    EXPECT_LT(level3, loaded);
    EXPECT_LT(loaded, pickUp);
    EXPECT_LE(pickUp, endOn);
    EXPECT_NEAR(r.T(hudBack) - r.T(pickUp), 5.0, 0.05);
    EXPECT_LT(hudBack, end);
    EXPECT_NEAR(r.T(panel) - r.T(end), 5.0, 0.05);
    EXPECT_GE(stopped, end);
    // The hints, blinking while the showcase runs.
    int hint = r.Find({"\"path\":\"Canvas/Hint\"", "\"text\":\"Now Drop the passengers\""}, pickUp);
    ASSERT_GE(hint, 0);
    EXPECT_EQ(r.CountOf("\"text\":\"Now Drop the load\""), 2);
    // The seconds the end point's clock ran: from its switching on to the panel.
    int seconds = int(r.T(panel) - r.T(endOn));
    EXPECT_NE(r.lines[size_t(message)].find("\"text\":\"You Completed the OBjective in " +
                                            std::to_string(seconds) + " seconds.\""),
              std::string::npos)
        << r.lines[size_t(message)];
    EXPECT_EQ(r.CountOf("\"path\":\"Canvas/FailPanel\""), 0);
}

}  // namespace
}  // namespace convoy::testing
