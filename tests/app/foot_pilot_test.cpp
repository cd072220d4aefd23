// The autopilot on foot, in the combat fixtures: it fights the enemies it can see and walks up
// to the ones it cannot, plants the charge the yard holds, and walks into a wave's volume.
#include "app/foot_pilot.h"

#include "../shooter/combat_scene.h"
#include "app/autopilot.h"
#include "combat/wave_manager.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/npc_ai.h"
#include "platform/ui/text.h"

namespace convoy::testing {
namespace {

class FootPilotTest : public CombatScene {
  protected:
    void TearDown() override {
        Autopilot::Get().SetEnabled(false);
        CombatScene::TearDown();
    }
    // Dead, or his body already gone.
    static bool Down(const std::string& enemy) {
        NPCAI* ai = Get<NPCAI>(enemy);
        return !ai || ai->dead;
    }
};

TEST_F(FootPilotTest, FightsWhatItSeesHuntsTheRestAndPlantsTheCharge) {
    Load("c4.json", 8, 5);
    // The charge stands right before the player, but the guard beside it comes first.
    Autopilot::Get().SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return Down("Guard"); }, 10));
    EXPECT_EQ(Get<Text>("Planted")->text, "");
    EXPECT_FALSE(Down("Far One"));
    // The far pair, 45 m off across the yard: it walks toward them and shoots them down.
    ASSERT_TRUE(RunUntil([&] { return Down("Far One") && Down("Far Two"); }, 60));
    EXPECT_GT(FPSPlayer::Active()->transform().position().z, -2.0f);
    // Then back to the charge, once.
    ASSERT_TRUE(RunUntil([&] { return Get<Text>("Planted")->text == "planted"; }, 40));
    EXPECT_TRUE(Active("Charge Spot/C4"));
    Get<Text>("Planted")->SetText("");
    Run(3);
    EXPECT_EQ(Get<Text>("Planted")->text, "");
    EXPECT_EQ(FootPilot::Get().state(), FootPilot::State::Holding);
}

TEST_F(FootPilotTest, WalksIntoTheWaveVolumeThatStartsTheFight) {
    Load("waves.json", 7, 2, false);
    // The volume some twenty metres off the player's start.
    GameObject* volume = Obj("Start Volume");
    volume->transform().SetPosition({12, 1, 8});
    Autopilot::Get().SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return Active("Waves"); }, 30));
    EXPECT_EQ(Obj("Start Volume"), nullptr);
    const Vector3 at = FPSPlayer::Active()->transform().position();
    EXPECT_LT((Vector3(at.x, 0, at.z) - Vector3(12, 0, 8)).magnitude(), 3.0f);
}

}  // namespace
}  // namespace convoy::testing
