// What a watched rewarded video grants at the next start of its level, and the shotgun owned
// from the start.
#include "shooter/combat_rewards.h"

#include "combat_scene.h"
#include "platform/core/scene_file.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/weapon.h"

namespace convoy::testing {
namespace {

class CombatRewardsTest : public CombatScene {
  protected:
    void Start(int level) {
        Load("c4.json", 8, level);
        player = FPSPlayer::Active();
        weapons = FindObjectOfType<PlayerWeapons>();
        ASSERT_TRUE(player && weapons);
    }
    // The player and the rifle as the kit's rig comes.
    static const FPSPlayer& Rig() {
        return *Prefabs::Get("FPS Rig")->GetComponentInChildren<FPSPlayer>(true);
    }
    static const Weapon& Rifle() {
        return *Prefabs::Get("FPS Rig")->GetComponentsInChildren<Weapon>(true)[0];
    }
    FPSPlayer* player = nullptr;
    PlayerWeapons* weapons = nullptr;
};

TEST_F(CombatRewardsTest, AWatchedOfferIsGrantedOnceAtTheStartOfItsLevel) {
    const FPSPlayer& fresh = Rig();
    rewards::Watched(4);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardedLevel", 0), 4);
    Start(3);  // another level: nothing, and the reward waits
    EXPECT_FLOAT_EQ(player->runSpeed, fresh.runSpeed);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardedLevel", 0), 4);
    Start(4);
    EXPECT_FLOAT_EQ(player->runSpeed, fresh.runSpeed * 1.25f);
    EXPECT_FLOAT_EQ(player->walkSpeed, fresh.walkSpeed);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardedLevel", -1), 0);
    Start(4);  // used up
    EXPECT_FLOAT_EQ(player->runSpeed, fresh.runSpeed);
}

TEST_F(CombatRewardsTest, EachOfferGrantsWhatItsTextSays) {
    const FPSPlayer& freshPlayer = Rig();
    const Weapon& freshGun = Rifle();
    for (int level : {3, 7, 8, 9}) {
        SCOPED_TRACE(level);
        Start(level);
        weapons->SelectWeapon(1);  // the pistol, as the levels start
        ASSERT_TRUE(rewards::GrantFor(level, player, weapons) == false);
        rewards::Watched(level);
        EXPECT_TRUE(rewards::GrantFor(level, player, weapons));
        const Weapon* rifle = weapons->weapons[0].get();
        switch (level) {
            case 3:
                EXPECT_EQ(weapons->currentWeapon, 0);
                break;
            case 8:
                EXPECT_FLOAT_EQ(player->walkSpeed, freshPlayer.walkSpeed * 1.25f);
                break;
            default:
                EXPECT_FLOAT_EQ(rifle->spread, freshGun.spread * 0.7f);
                EXPECT_FLOAT_EQ(rifle->reloadTime, freshGun.reloadTime * 0.75f);
        }
    }
    // Offers of things the game has no part for are never stored.
    for (int level : {1, 2, 5, 6, 10, 11}) {
        rewards::Watched(level);
        EXPECT_EQ(PlayerPrefs::GetInt("RewardedLevel", 0), 0) << level;
    }
}

TEST_F(CombatRewardsTest, TheOwnedShotgunIsGivenAtTheStart) {
    Start(5);
    auto* shotgun = Get<Weapon>("FPS Rig/Main Camera/FPS Weapons/Shotgun");
    EXPECT_FALSE(shotgun->haveWeapon);
    PlayerPrefs::SetInt("SHOTGUN", 1);
    Start(5);
    shotgun = Get<Weapon>("FPS Rig/Main Camera/FPS Weapons/Shotgun");
    EXPECT_TRUE(shotgun->haveWeapon);
}

}  // namespace
}  // namespace convoy::testing
