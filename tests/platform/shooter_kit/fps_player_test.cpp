// The on-foot player: walking, running, crouching and jumping on the yard's ground, collisions
// with walls, steps, boxes, a low roof and a slope, looking, damage and death, slow motion, and
// use by ray.
#include <cmath>

#include "kit_scene.h"
#include "platform/core/registry.h"
#include "platform/graphics/camera.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"

namespace convoy {
using testing::CallCounter;
CONVOY_COMPONENT(CallCounter) {
    t.op("Hit", &CallCounter::Hit);
    t.op("PickUpItem", &CallCounter::PickUpItem);
}
}  // namespace convoy

namespace convoy::testing {
namespace {

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

using FPSPlayerTest = KitScene;

TEST_F(FPSPlayerTest, StandsOnTheGroundAndWalksRunsAndCrouchesAtTheirSpeeds) {
    Run(0.5);
    EXPECT_TRUE(player->grounded);
    EXPECT_NEAR(Feet().y, 0.0f, 0.01f) << "the capsule rests on the ground's top";
    struct Case {
        const char* what;
        bool run, crouch;
        float speed;
    };
    for (const Case& c :
         {Case{"walk", false, false, player->walkSpeed}, Case{"run", true, false, player->runSpeed},
          Case{"crouch", false, true, player->crouchSpeed}}) {
        Place({-10, 0, -10});
        input->move = {0, 1};
        input->run = c.run;
        input->crouch = c.crouch;
        Run(1.0);  // up to speed
        const Vector3 from = Feet();
        Run(1.0);
        EXPECT_NEAR(Feet().z - from.z, c.speed, 0.1f) << c.what;
        EXPECT_NEAR(Feet().x, from.x, 0.01f) << c.what << ": straight ahead";
        EXPECT_EQ(player->running, c.run) << c.what;
        EXPECT_EQ(player->crouched, c.crouch) << c.what;
    }
    // Diagonal input is no faster than straight.
    Place({-10, 0, -10});
    input->move = {1, 1};
    Run(1.0);
    const Vector3 from = Feet();
    Run(1.0);
    EXPECT_NEAR(Flat(Feet(), from), player->walkSpeed, 0.1f);
}

TEST_F(FPSPlayerTest, WallsStopItAndItSlidesAlongThem) {
    // Straight at the wall (its near face at z 19.5): it stops a radius short.
    Place({0, 0, 15});
    input->move = {0, 1};
    input->run = true;
    Run(3.0);
    EXPECT_NEAR(Feet().z, 19.5f - player->radius, 0.02f);
    // At a slant it keeps the part of its speed along the wall.
    Place({0, 0, 17}, 45);
    input->move = {0, 1};
    Run(1.0);
    const Vector3 from = Feet();
    Run(1.0);
    EXPECT_LT(Feet().z, 19.5f - player->radius + 0.02f);
    EXPECT_NEAR(Feet().x - from.x, player->walkSpeed * std::sqrt(0.5f), 0.35f);
}

TEST_F(FPSPlayerTest, WalksUpALowStepButNotOntoAHighBox) {
    struct Case {
        const char* what;
        Vector3 start;
        float yaw;
        float topY;
        bool climbs;
    };
    // The step (0.25 m) at x 28..32, z 3..5; the box (0.9 m) at x 28..32, z -5..-3.
    for (const Case& c : {Case{"step", {30, 0, 1}, 0, 0.25f, true},
                          Case{"high box", {30, 0, -1}, 180, 0.9f, false}}) {
        Place(c.start, c.yaw);
        input->move = {0, 1};
        float top = 0;
        RunUntil(
            [&] {
                top = std::max(top, Feet().y);
                return false;
            },
            0.9);
        EXPECT_EQ(top > c.topY - 0.03f, c.climbs) << c.what << " rose to " << top;
        if (c.climbs) {
            EXPECT_NEAR(Feet().y, c.topY, 0.03f) << c.what << ": stands on it";
        }
    }
}

TEST_F(FPSPlayerTest, JumpsItsHeightAndLandsOnTheBoxItCouldNotWalkUp) {
    Place({-10, 0, -10});
    input->jump = true;
    float top = 0;
    RunUntil(
        [&] {
            top = std::max(top, Feet().y);
            return false;
        },
        1.0);
    EXPECT_NEAR(top, player->jumpHeight, 0.08f);
    EXPECT_TRUE(player->grounded);
    EXPECT_NEAR(Feet().y, 0.0f, 0.01f);
    // A running jump clears the 0.9 m box.
    Place({30, 0, 0}, 180);
    input->move = {0, 1};
    Run(0.3);
    input->jump = true;
    Run(0.8);
    EXPECT_NEAR(Feet().y, 0.9f, 0.03f) << "on top of the box";
}

TEST_F(FPSPlayerTest, StaysCrouchedUnderALowRoofUntilThereIsRoom) {
    // The roof's underside is at 1.4 m over x 38..42, z -2..2.
    Place({35, 0, 0}, 90);
    input->crouch = true;
    Run(0.5);
    EXPECT_LT(player->EyeHeight(), 1.2f);
    input->move = {0, 1};
    Run(1.9);
    ASSERT_NEAR(Feet().x, 39.0f, 0.6f) << "crouched, it walks in under the roof";
    input->move = {};
    input->crouch = false;
    Run(0.5);
    EXPECT_TRUE(player->crouched) << "no room to stand up";
    EXPECT_LT(player->EyeHeight(), 1.2f);
    input->move = {0, 1};
    Run(2.0);
    input->move = {};
    Run(0.5);
    EXPECT_FALSE(player->crouched) << "out in the open it stands";
    EXPECT_NEAR(player->EyeHeight(), player->standingHeight - player->eyeBelowTop, 0.01f);
}

TEST_F(FPSPlayerTest, StandsStillOnASlopeAndWalksUpIt) {
    // The slope rises 25 degrees towards -z from its foot at z 15.2.
    Place({30, 0, 17}, 180);
    input->move = {0, 1};
    Run(1.0);
    input->move = {};
    Run(0.5);
    ASSERT_GT(Feet().y, 0.6f) << "walked up the slope";
    ASSERT_TRUE(player->grounded);
    const Vector3 rest = Feet();
    Run(2.0);
    EXPECT_LT((Feet() - rest).magnitude(), 0.02f) << "no sliding down";
}

TEST_F(FPSPlayerTest, LooksWithTheMouseAndStickAndKeepsThePitchWithinItsLimits) {
    const float yaw0 = player->yaw();
    input->look = {30, 10};
    Frame();
    EXPECT_NEAR(Mathf::DeltaAngle(yaw0, player->yaw()), 30.0f, 0.01f);
    EXPECT_NEAR(player->pitch, 10.0f, 0.01f);
    EXPECT_EQ(input->look, Vector2{}) << "taken";
    // The view, the camera and the player's heading agree.
    Frame();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Vector3 fwd = cam->transform().forward();
    EXPECT_NEAR(std::asin(fwd.y) * Mathf::Rad2Deg, 10.0f, 0.1f) << "looking up";
    EXPECT_NEAR(Mathf::DeltaAngle(player->transform().eulerAngles().y, yaw0 + 30), 0.0f, 0.05f);
    input->look = {0, 500};
    Frame();
    EXPECT_NEAR(player->pitch, player->maxPitch, 0.01f);
    // A full stick turns at stickSpeed.
    input->lookRate = {1, 0};
    const float before = player->yaw();
    Run(0.5);
    EXPECT_NEAR(Mathf::DeltaAngle(before, player->yaw()), player->stickSpeed * 0.5f, 2.0f);
}

TEST_F(FPSPlayerTest, DamageFlashesHurtsAndKillsOnce) {
    player->Damage(30);
    EXPECT_FLOAT_EQ(player->hitPoints, 70);
    EXPECT_GT(player->damageFlash(), 0.5f);
    EXPECT_EQ(Started("Audio/PlayerHurt"), 1);
    Run(1.5);
    EXPECT_EQ(player->damageFlash(), 0.0f) << "the flash fades";
    GameObject* hud = GameObject::Find("HealthText(Clone)");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->transform().Find("Health")->gameObject().GetComponent<Text>()->text, "+ 70");
    // Death: once; the controls stop; the callback list runs once.
    CallCounter* probe = Counter("Listener");
    player->onDied.Add(&probe->gameObject(), "Hit");
    player->Damage(100);
    EXPECT_TRUE(player->dead);
    EXPECT_EQ(probe->calls, 1);
    player->Damage(10);
    EXPECT_EQ(probe->calls, 1) << "a dead player does not die again";
    input->move = {0, 1};
    const Vector3 at = Feet();
    Run(1.0);
    EXPECT_LT(Flat(Feet(), at), 0.01f) << "the dead do not walk";
    EXPECT_LT(Camera::main()->transform().position().y, 0.6f) << "the view falls to the ground";
}

TEST_F(FPSPlayerTest, SlowMotionSlowsTimeForItsRealDurationAndGivesItBack) {
    player->SlowMotion(1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale(), player->slowMotionScale);
    const float t0 = Time::realtimeSinceStartup();
    ASSERT_TRUE(RunUntil([] { return Time::timeScale() == 1.0f; }, 3.0));
    EXPECT_NEAR(Time::realtimeSinceStartup() - t0, 1.0f, 0.05f);
    // A pause during the slow motion stands.
    player->SlowMotion(0.5f);
    Frame();
    Time::SetTimeScale(0);
    Run(1.0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(FPSPlayerTest, UseRayFindsWhatCanBePickedUpAndSendsItPickUpItem) {
    CallCounter* seen = Counter("Seen");
    CallCounter* lost = Counter("Lost");
    player->onInteractableSeen.Add(&seen->gameObject(), "Hit");
    player->onInteractableLost.Add(&lost->gameObject(), "Hit");
    // A charge on a stand, 1.5 m ahead at eye height; the probe's own collider is a child.
    GameObject* charge = GameObject::Create("Charge");
    charge->transform().SetPosition({-10, 1.6f, -8.5f});
    auto* item = charge->AddComponent<CallCounter>();
    GameObject* shape = GameObject::Create("Shape", &charge->transform());
    shape->transform().SetLocalPosition({});
    shape->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
    Place({-10, 0, -10});
    Frame(2);
    EXPECT_EQ(player->interactable(), charge);
    EXPECT_EQ(seen->calls, 1);
    input->use = true;
    Frame();
    EXPECT_EQ(item->calls, 1) << "\"PickUpItem\" reached it";
    EXPECT_FALSE(input->use) << "the press was taken";
    // Turned away: lost once; out of reach: nothing seen.
    input->look = {90, 0};
    Frame(2);
    EXPECT_EQ(player->interactable(), nullptr);
    EXPECT_EQ(lost->calls, 1);
    input->look = {-90, 0};
    Place({-10, 0, -12});
    Frame(2);
    EXPECT_EQ(player->interactable(), nullptr) << "3.5 m is beyond useDistance";
    EXPECT_EQ(seen->calls, 1);
}

}  // namespace
}  // namespace convoy::testing
