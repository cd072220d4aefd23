// The charge the player plants and sets off, and the group alert of the enemies.
#include "combat/c4_plant.h"

#include "../shooter/combat_scene.h"
#include "combat/notify_enemies_in_area.h"
#include "platform/anim/animator.h"
#include "platform/shooter_kit/fps_input.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/npc_ai.h"
#include "platform/ui/text.h"

namespace convoy::testing {
namespace {

class C4PlantTest : public CombatScene {
  protected:
    void SetUp() override {
        CombatScene::SetUp();
        Load("c4.json", 8, 5);
        Run(0.2);
    }
};

TEST_F(C4PlantTest, TheUsePressPlantsTheChargeAndTheDetonationBlowsTheTargetUp) {
    FPSPlayer* player = FPSPlayer::Active();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->interactable(), Obj("Charge Spot"));
    FPSInput::PlayerInput()->use = true;
    Run(0.1);
    EXPECT_TRUE(Active("Charge Spot/C4"));
    EXPECT_EQ(Get<Text>("Planted")->text, "planted");
    EXPECT_EQ(Played("Audio/Tap"), 1);

    Get<C4Plant>("Charge Spot")->Explode();
    Run(1.9);
    EXPECT_TRUE(Active("Charge Spot/C4"));
    EXPECT_FALSE(Get<Animator>("Bunker")->IsTriggerSet("Blowup"));
    Run(0.2);
    EXPECT_FALSE(Active("Charge Spot/C4"));
    EXPECT_TRUE(Get<Animator>("Bunker")->IsTriggerSet("Blowup"));
    EXPECT_EQ(Played("Audio/Gong"), 1);
    EXPECT_TRUE(Get<NPCAI>("Guard")->dead);  // 3 m from the blast
    EXPECT_FALSE(Get<NPCAI>("Far One")->dead);
}

TEST_F(C4PlantTest, ADetonationWithoutPlantingStillBlowsTheTargetUp) {
    Get<C4Plant>("Charge Spot")->Explode();
    Run(2.1);
    EXPECT_FALSE(Active("Charge Spot/C4"));
    EXPECT_TRUE(Get<Animator>("Bunker")->IsTriggerSet("Blowup"));
    EXPECT_EQ(Get<Text>("Planted")->text, "");
}

TEST_F(C4PlantTest, OneEnemyOpeningFireSendsHisWholeGroupHunting) {
    auto* one = Get<NPCAI>("Far One");
    auto* two = Get<NPCAI>("Far Two");
    EXPECT_NE(two->state, NPCState::Hunt);
    Get<NotifyEnemiesInArea>("Far One")->NotifyNearbyEnemies();
    EXPECT_TRUE(one->huntPlayer);
    Run(0.5);
    EXPECT_EQ(one->state, NPCState::Hunt);
    EXPECT_EQ(two->state, NPCState::Hunt);
}

}  // namespace
}  // namespace convoy::testing
