#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/follow_ai.h"
#include "platform/vehicle/vehicle.h"
#include "traffic/ai_car_enemy.h"
#include "traffic/street_lamps.h"
#include "traffic/vehicle_movement.h"

namespace convoy {
namespace {

constexpr double kStep = 0.02;  // one frame, one physics step

// tests/fixtures/traffic/street.json: a loop of route points round a block, a light's zone in
// the northbound lane (stop for the first 10 s), a traffic car at the loop's start.
class TrafficVehiclesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets"});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/traffic/street.json", &error))
            << error;
        car = GameObject::Find("Car");
        ASSERT_NE(car, nullptr);
        move = car->GetComponent<VehicleMovement>();
        agent = car->GetComponent<NavMeshAgent>();
        root = car->GetComponent<VehicleRoot>();
        truck = GameObject::Find("Big Rig");
        zone = GameObject::Find("Light/Zone");
        ASSERT_TRUE(move && agent && root && truck && zone);
    }
    bool RunUntil(double seconds, const std::function<bool()>& done) {
        for (double t = 0; t < seconds; t += kStep) {
            engine.Frame(kStep);
            if (done()) return true;
        }
        return false;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Frame(kStep);
    }
    Vector3 At() const { return car->transform().position(); }
    Engine engine;
    GameObject *car = nullptr, *truck = nullptr, *zone = nullptr;
    VehicleMovement* move = nullptr;
    NavMeshAgent* agent = nullptr;
    VehicleRoot* root = nullptr;
};

TEST_F(TrafficVehiclesTest, ACarOnItsWheelsWaitsAtRedAndDrivesOnAtGreen) {
    // Driving north on its own wheels towards the light, which shows stop.
    ASSERT_TRUE(RunUntil(8, [&] { return move->WaitForObject; }));
    EXPECT_EQ(move->TrafficSignal.get(), zone);
    ASSERT_EQ(move->ObjectIntersecting.size(), 1u);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_GT(At().z, 30.0f) << "it drove there";
    ASSERT_TRUE(RunUntil(4, [&] { return root->speed < 0.2f; })) << "and came to rest";
    const Vector3 waited = At();
    EXPECT_LT(waited.z, 46.5f) << "before the far end of the zone";
    EXPECT_NEAR(waited.x, 14.0f, 1.0f) << "in its lane";
    // Still red until 10 s: it stays.
    while (Time::time() < 9.8f) engine.Frame(kStep);
    EXPECT_LT(Vector3::Distance(At(), waited), 0.3f);
    // Green: the zone goes, the car drives on up the street.
    ASSERT_TRUE(RunUntil(1, [&] { return !move->WaitForObject; }));
    EXPECT_TRUE(move->ObjectIntersecting.empty());
    EXPECT_FALSE(agent->isStopped);
    EXPECT_TRUE(RunUntil(8, [&] { return At().z > 60.0f; }));
}

TEST_F(TrafficVehiclesTest, ItDrivesItsClosedLoopOfRoutePointsRoundTheBlock) {
    GameObject* light = GameObject::Find("Light");
    light->SetActive(false);  // no signal in the way
    zone->GetComponent<Collider>()->SetEnabled(false);
    std::string passed;
    ASSERT_TRUE(RunUntil(90,
                         [&] {
                             const std::string name = move->NextPoint ? move->NextPoint->name : "";
                             if (passed.empty() || passed.back() != name.back())
                                 passed += name.back();
                             return passed.size() >= 5;
                         }))
        << "passed " << passed;
    EXPECT_EQ(passed, "23412") << "W2, W3, W4, W1 and on to W2";
    EXPECT_GT(At().z, 15.0f);
    EXPECT_GT(At().x, 8.0f) << "back on the east side";
}

TEST_F(TrafficVehiclesTest, ItWaitsForThePlayerInFrontAndGoesTheStepAfterThePlayerLeaves) {
    zone->GetComponent<Collider>()->SetEnabled(false);
    GameObject::Find("Light")->SetActive(false);
    Run(1.0);
    // The truck stands across the lane ahead.
    truck->transform().SetPosition(At() + Vector3(0, 1.7f, 9));
    ASSERT_TRUE(RunUntil(3, [&] { return move->WaitForObject; }));
    ASSERT_EQ(move->ObjectIntersecting.size(), 1u);
    EXPECT_EQ(move->ObjectIntersecting[0].get(), truck);
    ASSERT_TRUE(RunUntil(4, [&] { return root->speed < 0.2f; }));
    EXPECT_GT(Vector3::Distance(At(), truck->transform().position()), 4.0f)
        << "it stopped short of the truck";
    Run(1.0);
    EXPECT_TRUE(agent->isStopped);
    // The truck goes: the physics step sees it leave, and the next step releases the car.
    truck->transform().SetPosition({60, 2, 0});
    engine.Frame(kStep);
    EXPECT_TRUE(move->ObjectIntersecting.empty());
    EXPECT_TRUE(move->WaitForObject);
    engine.Frame(kStep);
    EXPECT_FALSE(move->WaitForObject);
    EXPECT_FALSE(agent->isStopped);
    const Vector3 from = At();
    Run(2.0);
    EXPECT_GT(At().z - from.z, 3.0f) << "driving again";
}

// The cars are bodies on the vehicle package like the truck: one the truck runs into is pushed
// along, and neither goes through the other.
TEST_F(TrafficVehiclesTest, TheTruckRunningIntoAWaitingCarPushesItAlongAndNeitherGoesThrough) {
    ASSERT_TRUE(RunUntil(8, [&] { return move->WaitForObject; }));
    ASSERT_TRUE(RunUntil(4, [&] { return root->speed < 0.2f; }));
    const Vector3 waited = At();
    auto* body = truck->GetComponent<Rigidbody>();
    truck->transform().SetPosition({waited.x, 2, waited.z - 12});
    float deepest = -1e9f;
    for (int i = 0; i < 150; ++i) {
        body->velocity = {0, 0, 4};  // the truck drives on north, whatever is in its way
        engine.Frame(kStep);
        // The truck's front (4.4 m ahead of it) against the car's back (2.1 m behind it).
        deepest = std::max(deepest, truck->transform().position().z + 4.4f - (At().z - 2.1f));
    }
    EXPECT_GT(At().z - waited.z, 3.0f) << "pushed along its lane";
    EXPECT_NEAR(At().x, waited.x, 1.0f);
    EXPECT_LT(deepest, 0.3f) << "the truck never went into the car";
}

// Whatever stands in its lane, the truck (which its sensor sees) or any other solid body (which
// only its bumper's rays see), a car stops short of it.
TEST_F(TrafficVehiclesTest, ACarNeverDrivesIntoWhatStandsInItsLane) {
    for (const char* tag : {"Player", "Untagged"}) {
        SCOPED_TRACE(tag);
        SetUp();
        zone->GetComponent<Collider>()->SetEnabled(false);
        GameObject::Find("Light")->SetActive(false);
        truck->tag = tag;
        Run(1.0);
        truck->transform().SetPosition(At() + Vector3(0, 1.7f, 12));
        float nearest = 1e9f;
        for (int i = 0; i < 250; ++i) {
            engine.Frame(kStep);
            // The car's front against the truck's back (it stands along the lane).
            nearest = std::min(nearest, truck->transform().position().z - 4.4f - (At().z + 2.1f));
        }
        EXPECT_LT(root->speed, 0.2f) << "it stands";
        EXPECT_GT(nearest, 0.5f) << "short of the truck";
    }
}

// Far from the player the car is parked out of the simulation (no body, colliders, wheels, agent
// or driver in their worlds) and driven along its route on the same level: it still waits at red
// and drives on at green; the player coming near hands it back to its wheels with the speed it
// had.
TEST_F(TrafficVehiclesTest, FarFromThePlayerACarIsCarriedAlongItsRouteAndNearItDrivesOnItsWheels) {
    truck->transform().SetPosition({400, 2, 400});
    auto* body = car->GetComponent<Rigidbody>();
    auto* driver = car->GetComponent<FollowAI>();
    ASSERT_TRUE(RunUntil(1, [&] { return move->onRails(); }));
    EXPECT_FALSE(body->enabled());
    EXPECT_FALSE(driver->enabled()) << "no rays, no input";
    EXPECT_FALSE(root->enabled()) << "no wheels";
    EXPECT_FALSE(agent->enabled()) << "out of the crowd";
    for (Collider* c : car->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->enabled());
    const float level = At().y;
    ASSERT_TRUE(RunUntil(8, [&] { return move->WaitForObject; }));
    EXPECT_GT(At().z, 30.0f) << "carried there";
    Run(1.5);
    const Vector3 waited = At();
    EXPECT_LT(waited.z, 46.5f) << "before the far end of the zone";
    EXPECT_NEAR(waited.x, 14.0f, 1.0f) << "in its lane";
    EXPECT_NEAR(waited.y, level, 0.05f);
    while (Time::time() < 9.8f) engine.Frame(kStep);
    EXPECT_LT(Vector3::Distance(At(), waited), 0.3f) << "held at red";
    ASSERT_TRUE(RunUntil(8, [&] { return At().z > 60.0f; })) << "on at green";
    EXPECT_TRUE(move->onRails());
    // The player comes near (beside the street, out of its lane): back on its wheels.
    truck->transform().SetPosition(At() + Vector3(-30, 0, 0));
    ASSERT_TRUE(RunUntil(1, [&] { return !move->onRails(); }));
    EXPECT_TRUE(body->enabled() && root->enabled() && agent->enabled());
    for (Collider* c : car->GetComponentsInChildren<Collider>(true)) EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(driver->enabled());
    EXPECT_GT(body->velocity.magnitude(), 3.0f) << "with its speed";
    const Vector3 from = At();
    Run(1.0);
    EXPECT_GT(Vector3::Distance(At(), from), 3.0f) << "driving on its wheels";
    EXPECT_FALSE(move->onRails());
}

// Parked far away, a car still keeps its gap to a vehicle standing in its lane ahead (it never
// drives into it, to be found inside it when the player comes near), and drives up to it.
TEST_F(TrafficVehiclesTest, FarFromThePlayerACarStopsShortOfAVehicleStandingInItsLane) {
    truck->transform().SetPosition({400, 2, 400});
    zone->GetComponent<Collider>()->SetEnabled(false);
    GameObject::Find("Light")->SetActive(false);
    GameObject* ahead = Instantiate(car, At() + Vector3(0, 0, 25), car->transform().rotation());
    ahead->GetComponent<VehicleMovement>()->NextPoint = nullptr;  // nowhere to go: it stands
    const float start = At().z;
    ASSERT_TRUE(RunUntil(1, [&] { return move->onRails(); }));
    float nearest = 1e9f;
    for (int i = 0; i < 400; ++i) {
        engine.Frame(kStep);
        nearest = std::min(nearest, ahead->transform().position().z - At().z);
    }
    EXPECT_TRUE(ahead->GetComponent<VehicleMovement>()->onRails());
    EXPECT_GT(At().z - start, 12.0f) << "drove up";
    EXPECT_GT(nearest, 4.6f) << "never into it";
    const Vector3 waited = At();
    Run(1.0);
    EXPECT_LT(Vector3::Distance(At(), waited), 0.05f) << "stands behind it";
}

// A vehicle its FollowAI drives along drive points (no route point of its own) is parked far
// away too: it drives the points on rails to the end of their chain and stands there; near
// again, its driver makes for the point it had got to.
TEST_F(TrafficVehiclesTest, FarFromThePlayerAVehicleOnDrivePointsDrivesThemOnRails) {
    zone->GetComponent<Collider>()->SetEnabled(false);
    GameObject::Find("Light")->SetActive(false);
    auto point = [&](const char* name, float ahead) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(At() + Vector3(0, 0, ahead));
        return go->AddComponent<VehicleWaypoint>();
    };
    VehicleWaypoint* first = point("Drive A", 15);
    VehicleWaypoint* last = point("Drive B", 35);
    first->nextWaypoint = last;
    auto* driver = car->GetComponent<FollowAI>();
    move->NextPoint = nullptr;
    driver->target = &first->gameObject();
    truck->transform().SetPosition({400, 2, 400});
    ASSERT_TRUE(RunUntil(1, [&] { return move->onRails(); }));
    Run(8.0);
    EXPECT_TRUE(move->onRails());
    EXPECT_LT(Vector3::Distance(At(), last->transform().position()), VehicleMovement::kReach + 0.5f)
        << "at the end of the chain";
    const Vector3 stood = At();
    Run(1.0);
    EXPECT_LT(Vector3::Distance(At(), stood), 0.05f) << "it stands there";
    truck->transform().SetPosition(At() + Vector3(-30, 0, 0));
    ASSERT_TRUE(RunUntil(1, [&] { return !move->onRails(); }));
    EXPECT_EQ(driver->target.get(), &last->gameObject());
    EXPECT_FALSE(move->NextPoint);
}

TEST_F(TrafficVehiclesTest, AZoneEnteredTwiceCountsOnceAndOneLeaveReleasesTheCar) {
    Collider* z = zone->GetComponent<Collider>();
    move->ObjectIntersecting.clear();
    move->OnTriggerEnter(*z);
    move->OnTriggerEnter(*z);
    EXPECT_EQ(move->ObjectIntersecting.size(), 1u);
    // Neither a signal nor the player: ignored.
    move->OnTriggerEnter(*GameObject::Find("Block")->GetComponent<Collider>());
    EXPECT_EQ(move->ObjectIntersecting.size(), 1u);
    move->OnTriggerExit(*z);
    EXPECT_TRUE(move->ObjectIntersecting.empty());
}

TEST_F(TrafficVehiclesTest, HeldAtItsFirstThreeChecksACarIsMovedAsideOnceAndNeverAgain) {
    // The truck parks right in front of the car before it starts: held from the first check on.
    truck->transform().SetPosition(At() + Vector3(0, 1.7f, 6));
    Run(kStep);
    const Vector3 start = At();
    Run(2.9);
    EXPECT_EQ(move->Time, 13);
    EXPECT_FALSE(move->ReverseCar);
    EXPECT_LT(Vector3::Distance(At(), start), 0.5f);
    Run(0.2);
    EXPECT_TRUE(move->ReverseCar);
    EXPECT_NEAR(At().x, start.x - 10, 0.5f);
    EXPECT_NEAR(At().z, start.z - 10, 0.5f);
    // Free of the truck now; the check does not run again.
    Run(3);
    EXPECT_EQ(move->Time, 13);
}

TEST_F(TrafficVehiclesTest, AFreeCarEndsItsStartUpCheckAtTheFirstSecond) {
    Run(1.1);
    EXPECT_EQ(move->Time, 11);
    EXPECT_FALSE(move->ReverseCar);
    Run(5);
    EXPECT_EQ(move->Time, 11);
}

TEST_F(TrafficVehiclesTest, TheHostileCarRamsTheTruckOnceInItsShock) {
    car->SetActive(false);
    GameObject* hostile = GameObject::Find("Hostile");
    ASSERT_EQ(hostile, nullptr) << "inactive ones are not found";
    for (GameObject* go : Engine::Current().LiveObjects())
        if (go->name == "Hostile") hostile = go;
    ASSERT_NE(hostile, nullptr);
    truck->transform().SetPosition({28, 1, 25});
    hostile->SetActive(true);
    auto* enemy = hostile->GetComponent<AICarEnemy>();
    // It drives to where the truck was and faces it.
    ASSERT_TRUE(RunUntil(10, [&] { return enemy->hit; })) << "it rammed the truck";
    EXPECT_GT(hostile->transform().forward().z, 0.9f) << "facing the truck to its north";
    const float rammedAt = Time::time();
    // A second contact inside the shock does nothing: it stays in the one shock.
    hostile->transform().SetPosition(truck->transform().position() + Vector3(0, -0.2f, -7));
    Run(0.5);
    EXPECT_TRUE(enemy->hit);
    ASSERT_TRUE(RunUntil(2, [&] { return !enemy->hit; }));
    EXPECT_NEAR(Time::time() - rammedAt, 1.5f, 0.05f);
}

}  // namespace
}  // namespace convoy
