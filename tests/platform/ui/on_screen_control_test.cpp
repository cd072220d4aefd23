// On-screen driving controls held by the pointer, driven headless: what they write into the
// player's MobileInput while held and when let go.
#include "platform/ui/on_screen_control.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/ui_pointer.h"

namespace convoy {
namespace {

class OnScreenControlTest : public ::testing::Test {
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

TEST_F(OnScreenControlTest, HeldControlsDriveAndLettingGoGivesZeroOnce) {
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

TEST_F(OnScreenControlTest, SteeringWheelFollowsTheSidewaysDrag) {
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

}  // namespace
}  // namespace convoy
