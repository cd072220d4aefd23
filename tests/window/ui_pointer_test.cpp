// The pointer on the drawn UI: what a press and a release over buttons, toggles and sliders do.
// Draws into ImGui's lists without a window (no display needed).
#include "platform/ui/ui_pointer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/graphics/gui.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/ui.h"

namespace convoy {
namespace {

class UiPointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        ui.LoadFonts();
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/window/pointer_ui.json", &error))
            << error;
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One drawn frame at a window size (the UI scales 1024x576 into it).
    void Frame(int w = 1024, int h = 576) {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(w), float(h));
        io.DeltaTime = 1.0f / 60;
        ui.SetWindowSize(w, h);
        ImGui::NewFrame();
        ui.Draw(scene);
        ImGui::Render();
    }
    // A press and release at a window pixel, each followed by a frame.
    void Click(float x, float y, float releaseX = -1, float releaseY = -1) {
        ui.HandlePointer({x, y, true, true, false});
        Frame(w_, h_);
        ui.HandlePointer(
            {releaseX < 0 ? x : releaseX, releaseY < 0 ? y : releaseY, false, false, true});
        Frame(w_, h_);
    }
    bool Active(const char* name) { return GameObject::Find(name) != nullptr; }

    Engine engine;
    SceneRenderer scene;  // no GL: only asked for render textures, of which there are none
    UiRenderer ui;
    int w_ = 1024, h_ = 576;
};

TEST_F(UiPointerTest, ButtonsClickOnlyWhenPressAndReleaseLandOnThem) {
    Frame();
    // Released elsewhere: no click.
    Click(150, 120, 500, 500);
    EXPECT_TRUE(Active("Flag"));
    // Disabled: no click. Covered by a panel drawn above: no click.
    Click(450, 120);
    EXPECT_TRUE(Active("Flag2"));
    Click(750, 120);
    EXPECT_TRUE(Active("Flag3"));
    // Pressed and released on it: its on-click list runs.
    Click(150, 120);
    EXPECT_FALSE(Active("Flag"));
}

TEST_F(UiPointerTest, ScaledWindowMapsThePointerToTheReferenceScreen) {
    // 2048 x 1152 doubles everything; 2048 x 1352 also adds 100 px letterbox bars top and bottom.
    w_ = 2048;
    h_ = 1352;
    Frame(w_, h_);
    Click(150, 120 + 100);  // where the button would be unscaled: empty space now
    EXPECT_TRUE(Active("Flag"));
    Click(300, 240 + 100);
    EXPECT_FALSE(Active("Flag"));
}

TEST_F(UiPointerTest, TogglesFlipAndSlidersFollowTheDrag) {
    Frame();
    auto* toggle = GameObject::Find("Canvas/Sound")->GetComponent<Toggle>();
    auto* slider = GameObject::Find("Canvas/Volume")->GetComponent<Slider>();
    Click(120, 320);
    EXPECT_TRUE(toggle->isOn);
    Click(120, 320);
    EXPECT_FALSE(toggle->isOn);

    // Press at a quarter of the track, drag past its right end, release outside.
    ui.HandlePointer({500, 320, true, true, false});
    Frame();
    EXPECT_EQ(slider->value, 3.0f);  // 2.5 rounded to a whole number
    ui.HandlePointer({1000, 400, true, false, false});
    Frame();
    EXPECT_EQ(slider->value, 10.0f);
    ui.HandlePointer({300, 400, false, false, true});
    Frame();
    EXPECT_EQ(slider->value, 0.0f);
    // Once released, moving the pointer changes nothing.
    ui.HandlePointer({600, 320, false, false, false});
    Frame();
    EXPECT_EQ(slider->value, 0.0f);
}

TEST_F(UiPointerTest, AHoldControlIsHeldFromPressToRelease) {
    Frame();
    ObjectId pedal = GameObject::Find("Canvas/Pedal")->id();
    ui.HandlePointer({950, 500, true, true, false});
    Frame();
    EXPECT_EQ(UIPointer::held(), pedal);
    // Sliding off it keeps it held (a thumb on a pedal), and the position follows.
    ui.HandlePointer({700, 450, true, false, false});
    Frame();
    EXPECT_EQ(UIPointer::held(), pedal);
    EXPECT_NEAR(UIPointer::position().x, 700.0f, 0.01f);
    EXPECT_NEAR(UIPointer::pressPosition().x, 950.0f, 0.01f);
    ui.HandlePointer({700, 450, false, false, true});
    Frame();
    EXPECT_FALSE(UIPointer::held());
    // A press elsewhere holds nothing.
    ui.HandlePointer({600, 500, true, true, false});
    Frame();
    EXPECT_FALSE(UIPointer::held());
    ui.HandlePointer({600, 500, false, false, true});
}

TEST_F(UiPointerTest, ImmediateModeButtonsReportTheClickOnce) {
    GUI::SetBackend(&ui);
    // The window is twice the reference size: GUI rectangles are in reference pixels.
    w_ = 2048;
    h_ = 1152;
    const Rect r{100, 100, 200, 50};
    int clicks = 0;
    auto frame = [&](PointerInput p) {
        ui.HandlePointer(p);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(w_), float(h_));
        ui.SetWindowSize(w_, h_);
        ImGui::NewFrame();
        if (GUI::Button(r, "Go")) ++clicks;
        GUI::Label({10, 10, 100, 20}, "label");
        ImGui::Render();
    };
    frame({300, 250, true, true, false});  // press inside (150, 125 on the reference screen)
    frame({300, 250, true, false, false});
    EXPECT_EQ(clicks, 0);
    frame({300, 250, false, false, true});  // released inside: one click
    frame({300, 250, false, false, false});
    EXPECT_EQ(clicks, 1);
    frame({300, 250, true, true, false});  // pressed inside, released outside: none
    frame({900, 900, false, false, true});
    frame({100, 100, true, true, false});  // pressed outside, released inside: none
    frame({300, 250, false, false, true});
    EXPECT_EQ(clicks, 1);
    GUI::SetBackend(nullptr);
    EXPECT_FALSE(GUI::Button(r, "headless"));
}

}  // namespace
}  // namespace convoy
