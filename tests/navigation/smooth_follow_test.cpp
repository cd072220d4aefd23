/*
 * Tests the objects that follow or point at something each frame: the chase camera, the camera
 * shake, the map camera and the direction arrow. Fixed frames of 0.02 s drive all of them, so the
 * expected movement can be worked out per frame. The chase camera tests share a fixture with a
 * vehicle and a camera; they check the first frame for the rate, then run many frames to check
 * where it settles. The other tests build their own small scenes.
 */
#include "navigation/smooth_follow.h"

#include <gtest/gtest.h>

#include "navigation/check_point_nav.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace convoy {
namespace {

constexpr float kDt = 0.02f;

// The heading is read as 0 to 360 degrees, so two directions close to north can differ by almost
// 360. Compare those through DeltaAngle.
float Heading(const Transform& t) {
    return t.eulerAngles().y;
}

class FollowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vehicle = GameObject::Create("Vehicle");
        GameObject* cam = GameObject::Create("Main Camera");
        // Ten behind and five above the vehicle is where the camera comes to rest for heading 0,
        // so tests begin without any catching up.
        cam->transform().SetPosition({0, 5, -10});
        follow = cam->AddComponent<SmoothFollow>();
        follow->target = &vehicle->transform();
        camera = &cam->transform();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
    Engine engine;
    GameObject* vehicle = nullptr;
    SmoothFollow* follow = nullptr;
    Transform* camera = nullptr;
};

TEST_F(FollowTest, SwingsToTheFrontAtThreeTimesFrameTimeAndBack) {
    Frames(5);
    EXPECT_NEAR(Heading(*camera), 0, 1e-3);
    // The angle is added to the vehicle's heading, so 180 asks for a view from the front. The
    // first frame should turn 180 x 0.06 = 10.8 degrees, and the second 6 percent of the remaining
    // 169.2, about 10.2.
    follow->angle = 180;
    engine.Frame(kDt);
    // The first frame closes 3 x 0.02 of the 180 degrees left.
    EXPECT_NEAR(Heading(*camera), 180 * 3 * kDt, 0.05);
    float before = Heading(*camera);
    engine.Frame(kDt);
    EXPECT_NEAR(Heading(*camera) - before, (180 - before) * 3 * kDt, 0.05);
    // Each frame leaves 94 percent of the turn, so after 600 frames nothing measurable remains and
    // the resting place can be checked closely.
    Frames(600);
    Vector3 p = camera->position();
    EXPECT_NEAR(p.x, 0, 1e-2);
    EXPECT_NEAR(p.y, 5, 1e-2);
    EXPECT_NEAR(p.z, 10, 1e-2);  // in front of the vehicle, looking back at it
    EXPECT_LT(camera->forward().z, -0.8f);
    EXPECT_NEAR(camera->eulerAngles().x, 24, 1e-2);
    follow->angle = 0;
    Frames(600);
    EXPECT_NEAR(camera->position().z, -10, 1e-2);
}

TEST_F(FollowTest, TakesTheShortWayAroundThroughNorth) {
    vehicle->transform().SetEulerAngles({0, 10, 0});
    camera->SetEulerAngles({0, 350, 0});
    engine.Frame(kDt);
    float h = Heading(*camera);
    // 20 degrees to go across 0/360: it moves up from 350, never down through 180.
    EXPECT_NEAR(h, 350 + 20 * 3 * kDt, 0.05);
    Frames(400);
    EXPECT_NEAR(Mathf::DeltaAngle(Heading(*camera), 10), 0, 0.05);
}

TEST_F(FollowTest, LookInputStatesChangeHowTheHeadingFollows) {
    Frames(5);
    // There are three states: never set follows at rate 3, true follows at 9.1, and false stops
    // turning. In one frame, 90 degrees gives 16.4 here, against 5.4 at the default rate.
    follow->SetCameraMove(true);
    vehicle->transform().SetEulerAngles({0, 90, 0});
    engine.Frame(kDt);
    EXPECT_NEAR(Heading(*camera), 90 * 9.1f * kDt, 0.05);  // faster than the default 3

    follow->SetCameraMove(false);
    float held = Heading(*camera);
    // The vehicle both turns and moves, so the checks can tell a held heading from a camera that
    // has stopped following altogether.
    vehicle->transform().SetEulerAngles({0, 200, 0});
    vehicle->transform().SetPosition({30, 4, 0});
    Frames(300);
    EXPECT_NEAR(Heading(*camera), held, 1e-3);
    // Position and height still follow, along the heading it keeps.
    Quaternion turn = Quaternion::Euler(0, held, 0);
    Vector3 want = Vector3(30, 4, 0) - turn * Vector3::forward() * 10;
    EXPECT_NEAR(camera->position().x, want.x, 1e-2);
    EXPECT_NEAR(camera->position().z, want.z, 1e-2);
    // The vehicle's height of 4 plus the camera's 5 above it.
    EXPECT_NEAR(camera->position().y, 9, 1e-2);
}

TEST(CameraShake, ShakesForItsDurationThenRestsExactly) {
    Engine engine;
    GameObject* cam = GameObject::Create("Cam");
    cam->transform().SetLocalPosition({1, 2, 3});
    // Kept inactive while the duration is set, so the shake does not wake with its default value.
    cam->SetActive(false);
    auto* shake = cam->AddComponent<CameraShake>();
    shake->shakeDuration = 0.5f;
    cam->SetActive(true);
    int moved = 0;
    // 24 frames make 0.48 s, just inside the 0.5 s. The two frames after the loop pass the end.
    for (int i = 0; i < 24; ++i) {
        engine.Frame(kDt);
        Vector3 d = cam->transform().localPosition() - Vector3(1, 2, 3);
        EXPECT_LE(d.magnitude(), 0.7f + 1e-4);
        moved += d.magnitude() > 0;
    }
    // Not all 24 are required, so a frame that happens to show no offset does not fail the test.
    EXPECT_GT(moved, 20);
    engine.Frame(kDt);
    engine.Frame(kDt);
    // Compared exactly: the camera must be put back at its stored place, since any leftover offset
    // would remain after the shake.
    EXPECT_EQ(cam->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(shake->shakeDuration, 0);
}

TEST(miniCameraScript, StaysAboveItsTargetAtItsOwnHeight) {
    Engine engine;
    GameObject* car = GameObject::Create("Car");
    car->transform().SetPosition({5, 0, -3});
    GameObject* cam = GameObject::Create("Minimap");
    cam->transform().SetPosition({0, 100, 0});
    cam->AddComponent<miniCameraScript>()->MiniMapTarget = &car->transform();
    engine.Frame(kDt);
    // Only x and z come from the target. The height of 100 is the camera's own, and the car's 0
    // must not replace it.
    EXPECT_EQ(cam->transform().position(), Vector3(5, 100, -3));
}

TEST(CheckPointNav, PointsAtItsTargetOrRidesAlongFrozen) {
    Engine engine;
    GameObject* vehicle = GameObject::Create("Vehicle");
    GameObject* arrow = GameObject::Create("Arrow", &vehicle->transform());
    arrow->transform().SetLocalPosition({0, 3, 0});
    auto* nav = arrow->AddComponent<CheckPointNav>();
    GameObject* above = GameObject::Create("Above");
    above->transform().SetPosition({0, 50, 0});
    GameObject* behind = GameObject::Create("Behind");
    behind->transform().SetPosition({0, 3, -40});
    // The component sits on a child of the vehicle, so Of has to find it from the vehicle itself.
    EXPECT_EQ(CheckPointNav::Of(vehicle), nav);

    nav->CheckPointToTarget = above;
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    EXPECT_GT(arrow->transform().forward().y, 0.999f);
    // This target has the arrow's own height of 3, so the direction is straight along -z with no
    // tilt.
    nav->CheckPointToTarget = behind;
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    EXPECT_LT(arrow->transform().forward().z, -0.999f);
    // A switched-off target still draws the arrow.
    behind->SetActive(false);
    behind->transform().SetPosition({40, 3, 0});
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    EXPECT_GT(arrow->transform().forward().x, 0.999f);

    // Without a target the arrow keeps its rotation relative to the vehicle. It was facing +x, and
    // turning the vehicle 90 degrees carries that to -z in the world, while the local direction
    // stays +x.
    nav->CheckPointToTarget = nullptr;
    vehicle->transform().SetEulerAngles({0, 90, 0});
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    // Still facing the vehicle's left (its local -z after the turn): frozen relative to it.
    Vector3 local = vehicle->transform().InverseTransformDirection(arrow->transform().forward());
    EXPECT_NEAR(local.x, 1, 1e-3);
    EXPECT_NEAR(arrow->transform().forward().z, -1, 1e-3);
}

}  // namespace
}  // namespace convoy
