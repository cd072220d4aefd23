#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/anim/animator.h"
#include "platform/character_kit/character_controls.h"
#include "platform/character_kit/free_look_cam.h"
#include "platform/character_kit/third_person_character.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/graphics/camera.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"

namespace convoy {
namespace {

constexpr double kStep = 1.0 / 60;

float Flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The yard of tests/fixtures/character_kit/yard.json.
class CharacterKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Reset();
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/character_kit/yard.json", &error))
            << error;
        walker = GameObject::Find("Walker");
        player = GameObject::Find("Player");
        van = GameObject::Find("Van");
        rig = GameObject::Find("FreeLookCameraRig")->GetComponent<FreeLookCam>();
        ASSERT_TRUE(walker && player && van && rig);
    }
    void TearDown() override { Input::Reset(); }
    bool RunUntil(double seconds, const std::function<bool()>& done) {
        for (double t = 0; t < seconds; t += kStep) {
            engine.Frame(kStep);
            if (done && done()) return true;
        }
        return false;
    }
    void Run(double seconds) { RunUntil(seconds, nullptr); }
    ThirdPersonCharacter* Character(GameObject* go) {
        return go->GetComponent<ThirdPersonCharacter>();
    }
    Engine engine;
    GameObject *walker = nullptr, *player = nullptr, *van = nullptr;
    FreeLookCam* rig = nullptr;
};

TEST_F(CharacterKitTest, UserControlWalksAwayFromTheCameraAndRunsWithShift) {
    // The rig looks along +x (yaw 90): "up" walks the player along +x.
    Run(0.2);
    Input::SetAxis("Vertical", 1.0f);
    const Vector3 start = player->transform().position();
    Run(2.0);
    const Vector3 walked = player->transform().position() - start;
    EXPECT_NEAR(walked.x / 2.0f, 1.5f, 0.25f) << "about walking speed";
    EXPECT_NEAR(walked.z, 0.0f, 0.2f);
    EXPECT_GT(player->transform().forward().x, 0.95f) << "it turned to where it walks";
    EXPECT_NEAR(Character(player)->forwardAmount(), 0.5f, 0.1f);

    Input::SetKey(KeyCode::LeftShift, true);
    const Vector3 mid = player->transform().position();
    Run(2.0);
    EXPECT_NEAR((player->transform().position() - mid).x / 2.0f, 4.0f, 0.5f) << "running";
    EXPECT_NEAR(Character(player)->forwardAmount(), 1.0f, 0.05f);

    // Right: the camera's right, here -z.
    Input::SetKey(KeyCode::LeftShift, false);
    Input::SetAxis("Vertical", 0);
    Input::SetAxis("Horizontal", 1.0f);
    Run(1.5);
    EXPECT_LT(player->transform().forward().z, -0.95f);
    Input::SetAxis("Horizontal", 0);
    Run(0.5);
    const Vector3 stop = player->transform().position();
    Run(0.5);
    EXPECT_LT(Flat(stop, player->transform().position()), 0.05f) << "no input, it stands";
    EXPECT_EQ(Character(player)->forwardAmount(), 0.0f);
}

TEST_F(CharacterKitTest, TheFollowControlWalksTheAgentRoundTheWallAndFollowsAMovingTarget) {
    GameObject* goal = GameObject::Find("Goal");
    auto* agent = walker->GetComponent<NavMeshAgent>();
    bool walkedAtPace = false;
    ASSERT_TRUE(RunUntil(30, [&] {
        walkedAtPace |= std::fabs(Character(walker)->forwardAmount() - 0.5f) < 0.1f;
        return Flat(walker->transform().position(), goal->transform().position()) <= 0.5f &&
               agent->velocity.magnitude() < 0.05f;
    }));
    EXPECT_TRUE(walkedAtPace) << "its agent's 1.5 m/s shows as a walk";
    Run(0.2);
    EXPECT_EQ(Character(walker)->forwardAmount(), 0.0f) << "arrived, it stands";
    auto* anim = walker->GetComponent<Animator>();
    EXPECT_EQ(anim->GetFloat("Forward"), 0.0f);

    goal->transform().SetPosition({8, 0, 18});
    EXPECT_TRUE(RunUntil(20, [&] {
        return Flat(walker->transform().position(), goal->transform().position()) <= 0.5f;
    })) << "it follows the target to where it went";

    walker->GetComponent<AICharacterControl>()->target = nullptr;
    const Vector3 here = walker->transform().position();
    goal->transform().SetPosition({-8, 0, 18});
    Run(2);
    EXPECT_LT(Flat(here, walker->transform().position()), 0.2f) << "no target, it stays";
}

TEST_F(CharacterKitTest, AVehicleKnocksACharacterOverOnlyWhenFastAndItGetsUpAfterItsTime) {
    auto* agent = walker->GetComponent<NavMeshAgent>();
    auto* character = Character(walker);
    auto* anim = walker->GetComponent<Animator>();
    auto* body = van->GetComponent<Rigidbody>();
    Run(0.5);  // walking north, towards the wall
    const Vector3 at = walker->transform().position();

    // A slow push is no knock.
    van->transform().SetPosition(at + Vector3(-3.5f, 1.2f, 0));
    body->velocity = {1.0f, 0, 0};
    Run(3);
    EXPECT_FALSE(character->knockedOver());
    van->transform().SetPosition({-30, 1.2f, 0});
    body->velocity = Vector3::zero();
    Run(0.1);

    const Vector3 before = walker->transform().position();
    van->transform().SetPosition(before + Vector3(-6, 1.2f, 0));
    body->velocity = {8.0f, 0, 0};
    ASSERT_TRUE(RunUntil(2, [&] { return character->knockedOver(); }));
    EXPECT_TRUE(anim->IsTriggerSet("KnockedOver"));
    EXPECT_TRUE(agent->isStopped);
    EXPECT_LT(std::fabs(walker->transform().up().y), 0.1f) << "it lies flat";
    EXPECT_GT(walker->transform().up().x, 0.9f) << "head along the van's way";
    van->transform().SetPosition({-30, 1.2f, 30});
    body->velocity = Vector3::zero();

    const Vector3 down = walker->transform().position();
    Run(2.5);
    EXPECT_TRUE(character->knockedOver()) << "lies its 3 s";
    EXPECT_LT(Flat(down, walker->transform().position()), 0.05f) << "and does not crawl on";
    Run(1.0);
    EXPECT_FALSE(character->knockedOver());
    EXPECT_GT(walker->transform().up().y, 0.99f) << "up again";
    EXPECT_FALSE(agent->isStopped);
    const Vector3 up = walker->transform().position();
    Run(1.0);
    EXPECT_GT(Flat(up, walker->transform().position()), 0.5f) << "and walks on";
}

TEST_F(CharacterKitTest, TheRigTurnsWithMouseOrStickAndAWallPullsTheCameraIn) {
    Camera* cam = rig->GetComponentInChildren<Camera>();
    ASSERT_NE(cam, nullptr);
    Run(0.1);
    const Vector3 pivot = player->transform().position() + Vector3(0, 1.5f, 0);
    EXPECT_NEAR(Vector3::Distance(cam->transform().position(), pivot), 5.0f, 0.05f);
    EXPECT_GT(cam->transform().forward().x, 0.99f) << "looking along +x at the player";

    // The mouse turns the view only while its right button is held.
    Input::AddMouseDelta(100, 0);
    Run(kStep);
    EXPECT_NEAR(rig->yaw, 90.0f, 1e-3f);
    Input::SetMouseButton(1, true);
    Input::AddMouseDelta(100, 0);
    Run(kStep);
    EXPECT_NEAR(rig->yaw, 120.0f, 1e-3f) << "0.3 degrees a pixel";
    Input::SetMouseButton(1, false);
    Input::SetAxis("Look X", -1.0f);
    Run(0.5);
    Input::SetAxis("Look X", 0);
    EXPECT_NEAR(rig->yaw, 120.0f - 70.0f, 3.0f) << "the right stick, 140 degrees a second";

    // A wall 2 m behind the player: the camera comes in in front of it, then eases back out.
    rig->yaw = 0;
    GameObject* wall = GameObject::Create("Back Wall");
    wall->transform().SetPosition(player->transform().position() + Vector3(0, 1.5f, -2.5f));
    wall->AddComponent<BoxCollider>()->size = {6, 4, 0.5f};
    Run(kStep * 2);
    EXPECT_LT(rig->cameraDistance(), 2.25f + 1e-3f);
    EXPECT_GE(rig->cameraDistance(), rig->closestDistance);
    EXPECT_LT(cam->transform().position().z, player->transform().position().z);
    EXPECT_GT(cam->transform().position().z, wall->transform().position().z - 0.25f)
        << "not behind the wall";
    Destroy(wall);
    Run(2.0);
    EXPECT_NEAR(rig->cameraDistance(), 5.0f, 1e-3f);
}

}  // namespace
}  // namespace convoy
