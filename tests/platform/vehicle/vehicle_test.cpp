#include "platform/vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/follow_ai.h"

namespace convoy {
namespace {

// Metres per second in one km/h: multiply to get m/s, divide to get km/h back. 60 * kKmh is about
// 16.7 m/s.
constexpr float kKmh = 1 / 3.6f;

// A flat ground, a "Canvas" with the driver's MobileInput, and one vehicle from its prefab.
class VehicleTest : public ::testing::Test {
  protected:
    // Constructed before SetUp runs, so there is a live engine when SetUp and Spawn create
    // objects.
    Engine engine;
    MobileInput* input = nullptr;
    // Plain pointers set by Spawn and replaced by the next Spawn. After Destroy(truck) they must
    // not be used until a new Spawn has filled them.
    GameObject* truck = nullptr;
    VehicleRoot* root = nullptr;
    Rigidbody* rb = nullptr;

    void SetUp() override {
        Assets::SetRoots({std::string(CONVOY_SOURCE_DIR) + "/assets"});
        GameObject::Create("Ground")->AddComponent<MeshCollider>();
        input = GameObject::Create("Canvas")->AddComponent<MobileInput>();
    }
    void Spawn(const std::string& prefab) {
        std::string err;
        GameObject* tpl = Prefabs::Get(prefab, &err);
        ASSERT_NE(tpl, nullptr) << err;
        truck = Instantiate(tpl, {0, 0.1f, 0}, Quaternion::identity());
        root = truck->GetComponent<VehicleRoot>();
        rb = truck->GetComponent<Rigidbody>();
        ASSERT_TRUE(root && rb);
        Steps(50);  // settle on the springs
    }
    // One step is 0.02 s of simulated time, so Steps(50) is one second and the limits given to
    // StepUntil are fiftieths of a second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }
    // Steps until the condition holds; false after `limit` steps.
    template <class F>
    bool StepUntil(F done, int limit) {
        // The condition is tested before each step, so one that already holds costs no simulated
        // time.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Steps(1);
        }
        // The last step may be the one that fulfils the condition, so it is tested once more after
        // the loop.
        return done();
    }
    // Looked up afresh on each call, so it follows the truck that Spawn stored last.
    GearboxTransmission* gearbox() const { return truck->GetComponent<GearboxTransmission>(); }
};

TEST_F(VehicleTest, BigRigReadsTheCanvasInputAndCarriesThePlayerTag) {
    Spawn("Big Rig");
    EXPECT_EQ(truck->name, "Big Rig");
    EXPECT_EQ(root->GetInput(), input);
    EXPECT_EQ(truck->tag, "Player");
    for (Collider* c : truck->GetComponentsInChildren<Collider>())
        EXPECT_EQ(c->tag(), "Player") << c->name();
    EXPECT_NEAR(rb->mass, 8000, 1);
    EXPECT_EQ(root->wheels().size(), 6u);
    for (VehicleWheel* w : root->wheels()) EXPECT_TRUE(w->isGrounded) << w->name();
    EXPECT_LT(root->speed, 0.2f);  // at rest on its springs
}

struct DriveCase {
    const char* prefab;
    float topKmhLow, topKmhHigh;            // after 60 s of full accelerator on the flat
    float brakeMetresLow, brakeMetresHigh;  // full brake from 60 km/h to rest
};

class VehicleDriveTest : public VehicleTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(VehicleDriveTest, AcceleratesThroughEveryGearAndTopsOut) {
    Spawn(GetParam().prefab);
    input->accelerator = 1;
    // Seeded with the gear the truck rests in after settling, which is why the expected list
    // starts at neutral, index 1.
    std::vector<int> gears{gearbox()->gear};
    float top = 0;
    for (int i = 0; i < 3000; ++i) {
        Steps(1);
        // Only changes are recorded, so a shift down would add an extra entry and break the
        // comparison with the rising list.
        if (gearbox()->gear != gears.back()) gears.push_back(gearbox()->gear);
        top = std::max(top, root->speed);
    }
    // Neutral, then each forward gear in turn, never back down on a steady pull.
    std::vector<int> expected;
    // Gear indices are offset: 0 is reverse, 1 neutral and 2 the first forward gear. With five
    // forward gears the list would be 1 to 6.
    for (int g = 1; g <= gearbox()->forwardGears() + 1; ++g) expected.push_back(g);
    EXPECT_EQ(gears, expected);
    EXPECT_GE(top / kKmh, GetParam().topKmhLow);
    EXPECT_LE(top / kKmh, GetParam().topKmhHigh);
    EXPECT_FALSE(root->reversing);
    // This local hides the fixture's engine until the end of the test; Steps still advances the
    // fixture's.
    auto* engine = truck->GetComponent<VehicleEngine>();
    EXPECT_GT(engine->targetPitch, engine->minPitch);
    EXPECT_LE(engine->targetPitch, engine->maxPitch);
}

TEST_P(VehicleDriveTest, BrakesFrom60ToRestThenTheBrakeBacksItUp) {
    Spawn(GetParam().prefab);
    input->accelerator = 1;
    // 2000 steps give it 40 s to reach 16.7 m/s.
    ASSERT_TRUE(StepUntil([&] { return root->speed >= 60 * kKmh; }, 2000));
    input->accelerator = 0;
    input->brake = 1;
    // Taken after the pedals change but before a step is run, so the measured distance covers the
    // whole braking.
    Vector3 start = truck->transform().position();
    Steps(1);
    EXPECT_FLOAT_EQ(root->brakeInput, 1.0f);
    // While it still rolls forward the pedal has to count as a brake, not as reverse.
    EXPECT_FALSE(root->reversing);
    // Stops just short of zero because the held pedal starts driving backwards from rest, which
    // would spoil the distance.
    ASSERT_TRUE(StepUntil([&] { return root->forwardSpeed < 0.3f; }, 1000));
    float metres = Vector3::Distance(start, truck->transform().position());
    EXPECT_GE(metres, GetParam().brakeMetresLow);
    EXPECT_LE(metres, GetParam().brakeMetresHigh);
    // Held on, the brake now drives it backwards: gear index 0 and the reversing flag.
    Steps(150);
    EXPECT_EQ(gearbox()->gear, 0);
    EXPECT_TRUE(root->reversing);
    EXPECT_LT(root->forwardSpeed, -1.0f);
    // The accelerator brakes the reversing vehicle, then takes it forward again.
    input->brake = 0;
    input->accelerator = 1;
    // forwardSpeed is signed: it starts below -1 here, passes through zero as the accelerator
    // brakes, then must exceed 1.
    ASSERT_TRUE(StepUntil([&] { return root->forwardSpeed > 1.0f; }, 500));
    // Index 2 or more means a forward gear.
    EXPECT_GE(gearbox()->gear, 2);
    EXPECT_FALSE(root->reversing);
}

INSTANTIATE_TEST_SUITE_P(Prefabs, VehicleDriveTest,
                         ::testing::Values(DriveCase{"Big Rig", 82, 95, 34, 46},
                                           DriveCase{"Bus", 75, 100, 30, 55}),
                         [](const auto& info) {
                             return std::string(info.param.prefab) == "Bus" ? "Bus" : "BigRig";
                         });

TEST_F(VehicleTest, ResetLeavesItCoastingWithNoInput) {
    Spawn("Big Rig");
    input->accelerator = 1;
    input->steering = 0.1f;
    ASSERT_TRUE(StepUntil([&] { return root->speed >= 50 * kKmh; }, 2000));
    // Together with the pedal and steering set above, this gives every axis a value other than
    // zero, so each check after Reset means something.
    input->brake = 0.5f;
    input->handbrake = 0.5f;
    input->Reset();
    EXPECT_EQ(input->accelerator, 0);
    EXPECT_EQ(input->brake, 0);
    EXPECT_EQ(input->steering, 0);
    EXPECT_EQ(input->handbrake, 0);
    // After 100 steps, or 2 s, at least four fifths must remain: from 50 km/h (13.9 m/s) that is
    // about 11.1 m/s.
    float before = root->speed;
    Steps(100);
    EXPECT_EQ(root->throttleInput, 0);
    EXPECT_EQ(root->brakeInput, 0);
    // Rolling on: slower, but nothing like a brake (which takes it to rest within 5 s).
    EXPECT_LT(root->speed, before);
    EXPECT_GT(root->speed, before * 0.8f);
    EXPECT_FALSE(root->reversing);
}

TEST_F(VehicleTest, WithoutBrakeAsReverseTheBrakeOnlyHolds) {
    Spawn("Big Rig");
    root->brakeActsAsReverse = false;
    input->brake = 1;
    // Four seconds of full brake from rest, the same pedal that selects reverse when
    // brakeActsAsReverse is left on.
    Steps(200);
    EXPECT_NE(gearbox()->gear, 0);
    EXPECT_FALSE(root->reversing);
    EXPECT_LT(root->speed, 0.1f);
}

TEST_F(VehicleTest, SteeringTurnsTheWayItIsTold) {
    struct Case {
        float steering;
        float sign;
    };
    for (Case c : {Case{1, 1}, Case{-1, -1}}) {
        Spawn("Big Rig");
        // The front left wheel's first child is its visual, turned and spun with it.
        GameObject* tyre = &truck->transform().Find("Wheel FL")->GetChild(0)->gameObject();
        input->accelerator = 0.5f;
        input->steering = c.steering;
        Steps(150);
        EXPECT_GT(truck->transform().position().x * c.sign, 2.0f) << "steering " << c.steering;
        for (VehicleWheel* w : root->wheels()) {
            if (w->steer) {
                EXPECT_GT(w->steerAngle * c.sign, 5.0f);
            }
        }
        auto* fl = truck->transform().Find("Wheel FL")->gameObject().GetComponent<VehicleWheel>();
        Vector3 axle = tyre->transform().localRotation() * Vector3::right();
        EXPECT_NEAR(std::atan2(-axle.z, axle.x) * Mathf::Rad2Deg, fl->steerAngle, 0.5f);
        Quaternion before = tyre->transform().localRotation();
        Steps(3);
        EXPECT_GT(Quaternion::Angle(before, tyre->transform().localRotation()), 5.0f);  // rolling
        Destroy(truck);
        input->Reset();
        Steps(1);
    }
}

TEST_F(VehicleTest, ContinuousTransmissionLowersItsRatioWithSpeed) {
    Spawn("Big Rig");
    // The gearbox is removed and a frame run before the replacement is added, so that the root
    // finds the new transmission when it is woken again.
    Destroy(truck->GetComponent<GearboxTransmission>());
    Steps(1);
    auto* cvt = truck->AddComponent<ContinuousTransmission>();
    cvt->finalDrive = 5.6f;
    root->Awake();  // picks up the new transmission
    Steps(1);
    input->accelerator = 1;
    Steps(100);
    // Sampled 2 s into the pull, to be compared with the ratio 10 s later, when the truck is
    // faster.
    float early = cvt->ratio;
    float earlySpeed = root->speed;
    Steps(500);
    EXPECT_GT(earlySpeed, 1.0f);
    EXPECT_GT(root->speed, earlySpeed);
    EXPECT_LT(cvt->ratio, early);
    EXPECT_GE(cvt->ratio, cvt->minRatio);
}

TEST(MobileInputTest, SteeringModesAreExclusive) {
    Engine engine;
    auto* in = GameObject::Create("Canvas")->AddComponent<MobileInput>();
    struct Case {
        int mode;
        bool wheel, tilt, buttons;
    };
    for (Case c :
         {Case{1, false, true, false}, Case{2, false, false, true}, Case{0, true, false, false},
          Case{7, true, false, false} /* unknown: ignored */}) {
        in->SetSteeringMode(c.mode);
        EXPECT_EQ(in->steeringWheel, c.wheel) << c.mode;
        EXPECT_EQ(in->tilt, c.tilt) << c.mode;
        EXPECT_EQ(in->buttons, c.buttons) << c.mode;
    }
}

TEST_F(VehicleTest, FollowAIDrivesItsOwnInputToTheTarget) {
    Spawn("Big Rig");
    std::string err;
    GameObject* other =
        Instantiate(Prefabs::Get("Bus", &err), {20, 0.1f, 0}, Quaternion::identity());
    other->name = "Traffic Bus";
    auto* ai = other->AddComponent<FollowAI>();
    GameObject* goal = GameObject::Create("Goal");
    goal->transform().SetPosition({20, 0, 80});
    ai->target = goal;
    Steps(1500);
    auto* busRoot = other->GetComponent<VehicleRoot>();
    EXPECT_NE(busRoot->GetInput(), input);
    EXPECT_EQ(busRoot->GetInput(), other->GetComponent<MobileInput>());
    EXPECT_LT(Vector3::Distance(other->transform().position(), goal->transform().position()),
              ai->stopDistance + 4);
    EXPECT_LT(busRoot->speed, 1.0f);
    EXPECT_LT(root->speed, 0.2f);  // the player's truck got none of it
}

}  // namespace
}  // namespace convoy
