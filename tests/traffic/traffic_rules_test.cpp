#include <gtest/gtest.h>

#include <string>

#include "navigation/player_stats.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/physics.h"
#include "traffic/road.h"
#include "traffic/score_feed.h"
#include "traffic/street_lamps.h"

namespace convoy {
namespace {

constexpr double kStep = 0.02;  // one frame, one physics step

// tests/fixtures/traffic/rules.json: a light at z 0, lanes from z 20 to 60, a floating truck.
class TrafficRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets"});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/traffic/rules.json", &error))
            << error;
        truck = GameObject::Find("Big Rig");
        stats = truck->GetComponent<PlayerStats>();
        body = truck->GetComponent<Rigidbody>();
        light = GameObject::Find("Light")->GetComponent<StreetLamps>();
        feed = GameObject::Find("Canvas/HUD/ScoreFeed")->GetComponent<ScoreFeed>();
        zone = GameObject::Find("Light/Zone")->GetComponent<Collider>();
        ASSERT_TRUE(stats && body && light && feed && zone);
        engine.Frame(kStep);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Frame(kStep);
    }
    // Puts the truck at `at`, moving with `velocity`, and counts the score it makes in `seconds`.
    int ScoreOver(const Vector3& at, const Vector3& velocity, double seconds) {
        truck->transform().SetPosition(at);
        body->velocity = velocity;
        Run(kStep);  // the physics sees it there
        const int before = stats->SCORE;
        for (double t = 0; t < seconds - 1e-9; t += kStep) {
            body->velocity = velocity;
            engine.Frame(kStep);
        }
        body->velocity = Vector3::zero();
        return stats->SCORE - before;
    }
    Color Shown() { return light->GetComponent<MeshRenderer>()->material().color; }
    Engine engine;
    GameObject* truck = nullptr;
    PlayerStats* stats = nullptr;
    Rigidbody* body = nullptr;
    StreetLamps* light = nullptr;
    ScoreFeed* feed = nullptr;
    Collider* zone = nullptr;
};

TEST_F(TrafficRulesTest, ALightShowsGoForItsFirstTenSecondsThenStopAndSwitchesItsZoneWithIt) {
    EXPECT_TRUE(light->GoSignal);
    EXPECT_EQ(Shown(), Color(0, 1, 0, 1));
    EXPECT_FALSE(zone->enabled()) << "traffic may go";
    Run(9.9);
    EXPECT_TRUE(light->GoSignal);
    Run(0.2);
    EXPECT_FALSE(light->GoSignal);
    EXPECT_EQ(Shown(), Color(1, 0, 0, 1));
    EXPECT_TRUE(zone->enabled()) << "traffic waits";
    Run(10.0);
    EXPECT_TRUE(light->GoSignal);
    EXPECT_FALSE(zone->enabled());
}

TEST_F(TrafficRulesTest, TheTruckThroughALightScoresPlusFiftyOnGoAndMinusFiftyOnStop) {
    // Through on go: +50, and the HUD says why.
    EXPECT_EQ(ScoreOver({0, 2, -8}, {0, 0, 10}, 2.0), 50);
    EXPECT_EQ(feed->line(), "+50 green light");
    // Back south of the light (a second entry on go: +50 again), then wait for stop.
    truck->transform().SetPosition({0, 2, -30});
    body->velocity = Vector3::zero();
    Run(9.0);
    ASSERT_FALSE(light->GoSignal);
    EXPECT_EQ(ScoreOver({0, 2, -8}, {0, 0, 10}, 2.0), -50);
    EXPECT_EQ(feed->line(), "-50 red light");
    Run(2.1);
    EXPECT_EQ(feed->line(), "") << "the line goes after its hold time";
    // Something else through the light scores nothing.
    GameObject* van = GameObject::Create("Van");
    van->transform().SetPosition({0, 2, -8});
    van->AddComponent<Rigidbody>()->useGravity = false;
    van->AddComponent<BoxCollider>()->size = {2, 2, 4};
    van->GetComponent<Rigidbody>()->velocity = {0, 0, 10};
    const int before = stats->SCORE;
    Run(2.0);
    EXPECT_EQ(stats->SCORE, before);
}

TEST_F(TrafficRulesTest, LanesScoreEveryContactStepByTheWayTheTruckGoesAlongZ) {
    struct Case {
        const char* what;
        Vector3 at;
        Vector3 velocity;
        int perStep;
    } cases[] = {
        {"north in the Right lane", {2, 2, 40}, {0, 0, 8}, 100},
        {"standing in the Right lane", {2, 2, 40}, {0, 0, 0}, 0},
        {"south in the Right lane", {2, 2, 40}, {0, 0, -8}, 0},
        {"standing in the Left lane", {-2, 2, 40}, {0, 0, 0}, -100},
        {"south in the Left lane", {-2, 2, 40}, {0, 0, -8}, -100},
        {"slowly north in the Left lane", {-2, 2, 40}, {0, 0, 0.5f}, -100},
        {"north in the Left lane", {-2, 2, 40}, {0, 0, 8}, 0},
        {"across the Right lane, east", {2, 2, 40}, {3, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Out of both lanes first, so that each case starts a fresh contact.
        truck->transform().SetPosition({15, 2, 40});
        body->velocity = Vector3::zero();
        Run(0.1);
        // The truck straddles no other lane at x +-2 with its 2.5 m width: it touches one.
        EXPECT_EQ(ScoreOver(c.at, c.velocity, 0.5), c.perStep * 25) << "25 steps";
    }
    // Leaving the lane ends the contact.
    ScoreOver({-2, 2, 40}, {0, 0, 0}, 0.2);
    auto* left = GameObject::Find("Left Lane")->GetComponent<Road>();
    EXPECT_TRUE(left->PLAYER_IS_HERE);
    EXPECT_EQ(ScoreOver({15, 2, 40}, {0, 0, 0}, 0.2), 0);
    EXPECT_FALSE(left->PLAYER_IS_HERE);
    // Another volume the truck carries (an activation volume reaching 25 m) is not the truck.
    GameObject* sight = GameObject::Create("Sight");
    sight->transform().SetParent(&truck->transform(), false);
    auto* reach = sight->AddComponent<SphereCollider>();
    reach->isTrigger = true;
    reach->radius = 25;
    EXPECT_EQ(ScoreOver({15, 2, 40}, {0, 0, 0}, 0.5), 0);
    Destroy(sight);
    // The feed sums a run of one rule: 10 steps standing in the Left lane.
    Run(2.1);
    ScoreOver({-2, 2, 40}, {0, 0, 0}, 0.2);
    EXPECT_EQ(feed->line(), "-1000 left lane");
}

TEST_F(TrafficRulesTest, ASolidLaneLetsTheTruckThroughAndScoresItsContactSteps) {
    // Standing in a solid lane scores its contact steps (the first touch shoves a little).
    const int score = ScoreOver({30, 2, 40}, {0, 0, 0}, 1.0);
    EXPECT_LT(score, -100 * 20) << "most of its 50 steps score";
    // Driving in from the side: let through once they touch, so it ends up inside.
    truck->transform().SetPosition({20, 2, 40});
    body->velocity = {6, 0, 0};
    Run(1.5);
    EXPECT_GT(truck->transform().position().x, 26.0f);
}

}  // namespace
}  // namespace convoy
