#include "app/autopilot_traffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/autopilot.h"
#include "navigation/player_stats.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "traffic/street_lamps.h"

namespace convoy {
namespace {

constexpr double kStep = 1.0 / 60;

// tests/fixtures/traffic/autopilot_traffic.json: the truck at z 0 facing north, a light's zone
// across its lane from z 30 to the stop line at z 42 (stop for the first 10 s), a person beside
// the road at z 70, the goal at z 110.
class AutopilotTrafficTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets"});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/traffic/autopilot_traffic.json", &error))
            << error;
        truck = GameObject::Find("Big Rig");
        person = GameObject::Find("Person");
        ASSERT_TRUE(truck && person);
        root = truck->GetComponent<VehicleRoot>();
        // The HUD's automatic-shift toggle, which this scene has not, is on.
        engine.Frame(kStep);
        truck->GetComponent<VehicleTransmission>()->automaticShift = true;
        root->brakeActsAsReverse = true;
        pilot.Reset();
        pilot.SetTarget(GameObject::Find("Goal"));
        pilot.SetEnabled(true);
    }
    void TearDown() override {
        pilot.SetEnabled(false);
        pilot.Reset();
    }
    bool RunUntil(double until, const std::function<bool()>& done) {
        while (Time::time() < until) {
            engine.Frame(kStep);
            if (done()) return true;
        }
        return false;
    }
    float Front() const { return truck->transform().position().z + 4.4f; }
    Engine engine;
    Autopilot& pilot = Autopilot::Get();
    GameObject *truck = nullptr, *person = nullptr;
    VehicleRoot* root = nullptr;
};

TEST_F(AutopilotTrafficTest, ItStopsBeforeARedLightAndForAPersonAndDrivesOnWhenTheyAllowIt) {
    auto* stats = truck->GetComponent<PlayerStats>();
    auto* light = GameObject::Find("Light")->GetComponent<StreetLamps>();
    // Red: it drives up to the light and stands before the stop line.
    const int start = stats->SCORE;
    RunUntil(9.5, [] { return false; });
    ASSERT_FALSE(light->GoSignal);
    EXPECT_GT(truck->transform().position().z, 15.0f) << "it drove up";
    EXPECT_LT(Front(), 42.0f) << "not over the stop line";
    EXPECT_LT(root->speed, 0.3f);
    EXPECT_EQ(stats->SCORE, start) << "through no red light";
    // Green: on through the light, which it passes on go.
    ASSERT_TRUE(RunUntil(20, [&] { return Front() > 45.0f; }));
    EXPECT_TRUE(light->GoSignal);
    EXPECT_EQ(stats->SCORE, start + 50);
    // Someone steps into the road ahead: it stops short of them, and waits.
    person->transform().SetPosition({0, 0, 72});
    ASSERT_TRUE(RunUntil(30, [&] { return root->speed < 0.2f && Front() > 50.0f; }));
    const float stoodAt = Front();
    EXPECT_LT(stoodAt, 72.0f - 1.5f) << "short of the person";
    RunUntil(Time::time() + 2, [] { return false; });
    EXPECT_LT(std::fabs(Front() - stoodAt), 0.3f) << "it waits";
    // They step back onto the pavement: it drives on to its goal and parks.
    person->transform().SetPosition({12, 0, 72});
    EXPECT_TRUE(
        RunUntil(Time::time() + 40, [&] { return pilot.state() == Autopilot::State::Parked; }));
    EXPECT_EQ(stats->SCORE, start + 50);
}

// Creeping up to a red light already past the place it would stand (3 m short of the line): it
// can still stop before the line, so it does, and is not let through as on amber.
TEST_F(AutopilotTrafficTest, ItStopsAtTheLineWhenItCreepsUpCloserThanItWouldStand) {
    auto* stats = truck->GetComponent<PlayerStats>();
    auto* light = GameObject::Find("Light")->GetComponent<StreetLamps>();
    const int start = stats->SCORE;
    auto* body = truck->GetComponent<Rigidbody>();
    truck->transform().SetPosition({0, truck->transform().position().y, 42.0f - 1.5f - 4.4f});
    body->velocity = {0, 0, 1.5f};
    RunUntil(Time::time() + 3, [] { return false; });
    ASSERT_FALSE(light->GoSignal);
    EXPECT_LT(Front(), 42.0f) << "not over the stop line";
    EXPECT_LT(root->speed, 0.3f);
    EXPECT_EQ(stats->SCORE, start) << "through no red light";
}

// Swung off its line (the line turns away before the light) but heading straight at a red light
// it could still stop for: the light holds it.
TEST_F(AutopilotTrafficTest, ARedLightStraightAheadHoldsItWhateverItsLineSays) {
    truck->transform().SetPosition({0, truck->transform().position().y, 42.0f - 3.5f - 4.4f});
    engine.Frame(kStep);
    ASSERT_FALSE(GameObject::Find("Light")->GetComponent<StreetLamps>()->GoSignal);
    const Vector3 pos = truck->transform().position(), fwd{0, 0, 1};
    const Vector3 front = pos + fwd * 4.4f;
    const Vector3 away[] = {front + Vector3(15, 0, 1)};  // its line turns off to the east
    AutopilotTraffic traffic;
    traffic.SetWay(front, fwd, away, 1);
    const TrafficRoom room =
        traffic.Ahead(pos, fwd, 4.4f, 1.25f, 3.0f, truck->GetComponent<Rigidbody>(), kStep);
    EXPECT_STREQ(room.why, "red light");
    EXPECT_LT(room.room, 3.5f);
}

}  // namespace
}  // namespace convoy
