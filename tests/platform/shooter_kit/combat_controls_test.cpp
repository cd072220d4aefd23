// The on-screen combat controls (the game's FPS Controls prefab): held buttons hold, pressed
// ones press once, the move stick walks by the drag and the look pad turns the view.
#include "kit_scene.h"
#include "platform/ui/ui_pointer.h"

namespace convoy::testing {
namespace {

class CombatControlsTest : public KitScene {
  protected:
    void SetUp() override {
        KitScene::SetUp();
        controls = Instantiate(Prefabs::Get("FPS Controls"));
        Frame();
    }
    void TearDown() override {
        UIPointer::Release();
        KitScene::TearDown();
    }
    ObjectId Id(const char* child) { return controls->transform().Find(child)->gameObject().id(); }
    GameObject* controls = nullptr;
};

TEST_F(CombatControlsTest, HeldButtonsHoldAndPressedButtonsPressOnce) {
    player->pitch = 30;
    UIPointer::Press(Id("Fire"), {900, 440});
    Run(0.5);
    EXPECT_TRUE(input->fire);
    EXPECT_LT(weapons->current()->ammo, 28) << "the rifle fires while the button is held";
    UIPointer::Release();
    Frame();
    EXPECT_FALSE(input->fire) << "letting go releases it";

    UIPointer::Press(Id("Jump"), {700, 500});
    Frame(3);
    EXPECT_FALSE(input->jump) << "taken by the player";
    EXPECT_GT(Feet().y, 0.0f) << "in the air";
    Run(1.0);
    EXPECT_TRUE(player->grounded);
    EXPECT_NEAR(Feet().y, 0.0f, 0.01f) << "held down, it jumped once";
    UIPointer::Release();
    Frame();
}

TEST_F(CombatControlsTest, TheMoveStickWalksByTheDragAndTheLookPadTurns) {
    UIPointer::Press(Id("Move Stick"), {130, 445});
    UIPointer::Move({130, 445 - 35});  // half its range, upwards: forward at half speed
    Frame();
    EXPECT_NEAR(input->move.y, 0.5f, 1e-4f);
    EXPECT_NEAR(input->move.x, 0.0f, 1e-4f);
    UIPointer::Release();
    Frame();
    EXPECT_EQ(input->move, Vector2{});

    const float yaw = player->yaw();
    UIPointer::Press(Id("Look Pad"), {700, 300});
    Frame();
    UIPointer::Move({740, 300});
    Frame(2);
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, player->yaw()), 40 * 0.25f, 0.01f);
}

}  // namespace
}  // namespace convoy::testing
