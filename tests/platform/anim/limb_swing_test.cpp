// Limbs swinging while a character walks (the drive-controls fixture holds the walkers).
#include "platform/anim/limb_swing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"

namespace convoy {
namespace {

class LimbSwingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets"});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/window/drive_controls.json", &error))
            << error;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }

    Engine engine;
};

TEST_F(LimbSwingTest, LimbsSwingWhileWalkingAndComeBackToRest) {
    GameObject* soldier = GameObject::Find("Soldier");
    auto* leg = soldier->transform().Find("LeftLeg")->gameObject().GetComponent<LimbSwing>();
    auto* arm = soldier->transform().Find("LeftArm")->gameObject().GetComponent<LimbSwing>();
    ASSERT_NE(leg, nullptr);
    ASSERT_NE(arm, nullptr);
    Quaternion rest = leg->transform().localRotation();
    // Moving without the walk flag does not swing a character that has one.
    soldier->transform().SetPosition({0, 0, 5});
    Step(10);
    EXPECT_EQ(leg->weight(), 0.0f);
    soldier->GetComponent<Animator>()->SetBool("Walk", true);
    float widest = 0;
    int together = 0, opposite = 0;  // leg and arm on one side swinging the same or opposite ways
    for (int i = 0; i < 60; ++i) {
        Step();
        widest = std::max(widest, Quaternion::Angle(rest, leg->transform().localRotation()));
        float legX = leg->transform().localRotation().x, armX = arm->transform().localRotation().x;
        if (std::fabs(legX) > 0.02f && std::fabs(armX) > 0.02f)
            ++(legX * armX > 0 ? together : opposite);
    }
    EXPECT_GT(widest, 20.0f);
    EXPECT_LE(widest, 30.5f);
    EXPECT_GT(opposite, 10);
    EXPECT_EQ(together, 0);
    soldier->GetComponent<Animator>()->SetBool("Walk", false);
    Step(30);
    EXPECT_LT(Quaternion::Angle(rest, leg->transform().localRotation()), 0.01f);

    // Without an Animator: walking is moving.
    GameObject* walker = GameObject::Find("Walker");
    auto* wleg = walker->transform().Find("Leg")->gameObject().GetComponent<LimbSwing>();
    Step(5);
    EXPECT_EQ(wleg->weight(), 0.0f);
    for (int i = 0; i < 30; ++i) {
        walker->transform().SetPosition({0, 0, 0.03f * float(i)});  // 1.8 m/s
        Step();
    }
    EXPECT_GT(wleg->weight(), 0.9f);
    Step(30);
    EXPECT_EQ(wleg->weight(), 0.0f);
}

}  // namespace
}  // namespace convoy
