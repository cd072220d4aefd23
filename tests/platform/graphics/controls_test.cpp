// Controls and motion the window relies on, driven headless: on-screen driving controls held
// by the pointer, and limbs swinging while a character walks.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/graphics/limb_swing.h"
#include "platform/graphics/on_screen_control.h"
#include "platform/graphics/ui_pointer.h"

namespace convoy {
namespace {

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets"});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/window/drive_controls.json", &error))
            << error;
        input = GameObject::Find("Canvas")->GetComponent("MobileInput");
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override { UIPointer::Release(); }
    float Value(const char* field) {
        Data d;
        EXPECT_TRUE(Registry::GetField(*input, field, &d));
        return float(d.AsNumber());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }
    ObjectId Id(const char* path) { return GameObject::Find(path)->id(); }

    Engine engine;
    Component* input = nullptr;
};

TEST_F(ControlsTest, HeldControlsDriveAndLettingGoGivesZeroOnce) {
    Step();
    UIPointer::Press(Id("Canvas/Gas"), {0, 0});
    Step();
    EXPECT_EQ(Value("accelerator"), 1.0f);
    UIPointer::Release();
    Step();
    EXPECT_EQ(Value("accelerator"), 0.0f);
    // Once released the control leaves the value alone (keys or the autopilot may set it).
    Registry::SetField(*input, "accelerator", Data(0.7f), nullptr);
    Step(3);
    EXPECT_FLOAT_EQ(Value("accelerator"), 0.7f);

    UIPointer::Press(Id("Canvas/Left"), {0, 0});
    Step();
    EXPECT_FLOAT_EQ(Value("steering"), -0.5f);
    // Switched off while held: the value goes back to 0.
    GameObject::Find("Canvas/Left")->SetActive(false);
    Step();
    EXPECT_EQ(Value("steering"), 0.0f);
}

TEST_F(ControlsTest, SteeringWheelFollowsTheSidewaysDrag) {
    Step();
    UIPointer::Press(Id("Canvas/Wheel"), {500, 300});
    struct {
        float x, steer;
    } drags[] = {{500, 0}, {550, 0.5f}, {600, 1.0f}, {900, 1.0f}, {450, -0.5f}, {100, -1.0f}};
    for (auto& d : drags) {
        UIPointer::Move({d.x, 320});
        Step();
        EXPECT_FLOAT_EQ(Value("steering"), d.steer) << d.x;
    }
    UIPointer::Release();
    Step();
    EXPECT_EQ(Value("steering"), 0.0f);
}

TEST_F(ControlsTest, LimbsSwingWhileWalkingAndComeBackToRest) {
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
