#include "app/autopilot.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

// Stands in for the navigation arrow: the autopilot reads its target field by name.
class TestArrow : public Behaviour {
  public:
    ObjectRef target;
};
CONVOY_COMPONENT(TestArrow) {
    t.field("target", &TestArrow::target, "what the arrow points at");
}

namespace {

// Sees the vehicle stay in a volume at 1 m/s or less, as a stop checks a vehicle in.
class RestProbe : public Behaviour {
  public:
    bool sawRest = false;
    // Game time of the first rest seen, -1 until then. sawRest stays set, so later steps do not
    // overwrite it.
    float restTime = -1;
    void OnTriggerStay(Collider& c) override {
        Rigidbody* rb = c.attachedRigidbody();
        // The speed belongs to the rigidbody the collider is attached to, which may be null, so it
        // is tested before the velocity is read.
        if (!sawRest && c.CompareTag("Player") && rb && rb->velocity.magnitude() <= 1.0f) {
            sawRest = true;
            restTime = Time::time();
        }
    }
};

class AutopilotTest : public ::testing::Test {
  protected:
    Engine engine;
    GameObject* truck = nullptr;
    GameObject* stop = nullptr;
    RestProbe* probe = nullptr;

    void SetUp() override {
        Assets::SetRoots({std::string(CONVOY_SOURCE_DIR) + "/assets"});
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            std::string(CONVOY_SOURCE_DIR) + "/tests/fixtures/physics/course.json", &err))
            << err;
        truck = GameObject::Find("Big Rig");
        stop = GameObject::Find("Stop");
        ASSERT_TRUE(truck && stop);
        probe = stop->AddComponent<RestProbe>();
        Autopilot::Get().Reset();
    }
    void TearDown() override {
        Autopilot::Get().SetEnabled(false);
        Autopilot::Get().Reset();
    }
    // Runs until parked (and seen at rest by the stop) or the time is up; returns game seconds.
    float maxAbsX = 0;
    float Run(float seconds) {
        maxAbsX = 0;
        while (Time::time() < seconds) {
            engine.Frame(1.0 / 60);
            maxAbsX = std::max(maxAbsX, std::fabs(truck->transform().position().x));
            if (Autopilot::Get().state() == Autopilot::State::Parked && probe->sawRest) break;
        }
        return Time::time();
    }
    bool InsideStop() const {
        Bounds b = stop->GetComponent<Collider>()->bounds();
        Vector3 p = truck->transform().position();
        return std::fabs(p.x - b.center.x) <= b.extents.x &&
               std::fabs(p.z - b.center.z) <= b.extents.z;
    }
};

TEST_F(AutopilotTest, ParksInsideTheStopRoundTheWallAcrossSeeds) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (seed > 1) SetUp();
        Random::InitState(seed);
        // A different start each time: sideways offset and heading.
        truck->transform().SetPosition(
            {Random::Range(-6.0f, 6.0f), 0.1f, Random::Range(-4.0f, 4.0f)});
        truck->transform().SetRotation(Quaternion::Euler(0, Random::Range(-25.0f, 25.0f), 0));
        float start = Time::time();
        Autopilot::Get().SetTarget(stop);
        Autopilot::Get().SetEnabled(true);
        float end = Run(start + 60);
        EXPECT_EQ(Autopilot::Get().state(), Autopilot::State::Parked);
        EXPECT_TRUE(InsideStop()) << truck->transform().position().x << ", "
                                  << truck->transform().position().z;
        EXPECT_LE(truck->GetComponent<VehicleRoot>()->speed, 1.0f);
        EXPECT_TRUE(probe->sawRest);
        EXPECT_LT(end - start, 60.0f);
        EXPECT_GT(maxAbsX, 15.0f);  // round the end of the wall, not through it
        TearDown();
    }
}

TEST_F(AutopilotTest, BacksUpAndRetriesWhenItStartsNoseToTheWall) {
    truck->transform().SetPosition({0, 0.1f, 54.0f});  // bumper a metre from the wall
    Autopilot::Get().SetTarget(stop);
    Autopilot::Get().SetEnabled(true);
    bool reversed = false;
    while (Time::time() < 60 &&
           !(Autopilot::Get().state() == Autopilot::State::Parked && probe->sawRest)) {
        engine.Frame(1.0 / 60);
        reversed = reversed || (Autopilot::Get().state() == Autopilot::State::Reversing &&
                                truck->GetComponent<VehicleRoot>()->forwardSpeed < -0.5f);
    }
    EXPECT_TRUE(reversed);
    EXPECT_EQ(Autopilot::Get().state(), Autopilot::State::Parked);
    EXPECT_TRUE(InsideStop());
}

// Blocked nose to the wall with someone standing behind it, it does not back up into them.
TEST_F(AutopilotTest, NeverBacksUpIntoSomeoneStandingBehindIt) {
    truck->transform().SetPosition({0, 0.1f, 54.0f});
    GameObject* person = GameObject::Create("Person");
    person->layer = LayerMask::NameToLayer("Character");
    person->transform().SetPosition({0, 0, 47.0f});  // 2.6 m behind the truck's rear
    person->AddComponent<Rigidbody>()->isKinematic = true;
    auto* capsule = person->AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    Autopilot::Get().SetTarget(stop);
    Autopilot::Get().SetEnabled(true);
    float nearest = 1e9f;
    bool triedToBack = false;
    while (Time::time() < 12) {
        engine.Frame(1.0 / 60);
        nearest = std::min(nearest, truck->transform().position().z - 4.4f - 47.0f);
        triedToBack = triedToBack || Autopilot::Get().state() == Autopilot::State::Reversing;
    }
    EXPECT_TRUE(triedToBack) << "it was blocked";
    EXPECT_GT(nearest, 2.0f) << "it stayed clear of the person";
}

TEST_F(AutopilotTest, FollowsTheNavigationArrowAndDrivesOnlyThroughTheInput) {
    auto* arrow = GameObject::Create("Arrow", &truck->transform())->AddComponent<TestArrow>();
    GameObject* gate = GameObject::Find("Gate");
    arrow->target = gate;
    Autopilot::Get().navComponent = "TestArrow";
    Autopilot::Get().navField = "target";
    Autopilot::Get().SetTarget(stop);  // the arrow wins over this
    Autopilot::Get().SetEnabled(true);
    // Watching this input shows that the truck is driven through its controls and not moved
    // directly.
    MobileInput* canvasInput = GameObject::Find("Canvas")->GetComponent<MobileInput>();
    bool drove = false;
    // The probe sits on the stop, but the truck goes to the gate, so this loop waits for Parked
    // alone.
    while (Time::time() < 40 && Autopilot::Get().state() != Autopilot::State::Parked) {
        engine.Frame(1.0 / 60);
        drove = drove || canvasInput->accelerator > 0;
    }
    EXPECT_TRUE(drove);
    EXPECT_EQ(Autopilot::Get().currentTarget(), gate);
    EXPECT_EQ(Autopilot::Get().state(), Autopilot::State::Parked);
    EXPECT_LT(std::fabs(truck->transform().position().z - 30), 2.5f);
    // Switched off, it hands back released controls.
    Autopilot::Get().SetEnabled(false);
    EXPECT_EQ(canvasInput->accelerator, 0);
    EXPECT_EQ(canvasInput->handbrake, 0);
    // The names live in the shared autopilot, so they are put back here; otherwise later tests
    // would look for TestArrow.
    Autopilot::Get().navComponent = "CheckPointNav";
    Autopilot::Get().navField = "CheckPointToTarget";
}

}  // namespace
}  // namespace convoy
