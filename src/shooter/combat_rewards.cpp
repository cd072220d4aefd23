#include "shooter/combat_rewards.h"

#include <string>

#include "flow/progress_keys.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/prefs/player_prefs.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/weapon.h"

namespace convoy::rewards {

namespace {
constexpr float kSpeedUp = 1.25f;
constexpr float kSteadierSpread = 0.7f;
constexpr float kQuickerReload = 0.75f;
constexpr int kRifle = 0;  // the rifle's place among the player's weapons
}  // namespace

Reward ForLevel(int level) {
    switch (level) {
        case 3:
            return Reward::RifleToStart;
        case 4:
            return Reward::FasterRunning;
        case 8:
            return Reward::FasterWalking;
        case 7:
        case 9:
            return Reward::SteadierHands;
        default:
            return Reward::None;
    }
}

void Watched(int level) {
    if (ForLevel(level) == Reward::None) return;
    PlayerPrefs::SetInt(progress::kRewardedLevel, level);
}

bool GrantFor(int level, FPSPlayer* player, PlayerWeapons* weapons) {
    if (PlayerPrefs::GetInt(progress::kRewardedLevel, 0) != level) return false;
    const Reward reward = ForLevel(level);
    if (reward == Reward::None) return false;
    if (!player || !weapons) {
        Debug::LogWarning("Reward for level " + std::to_string(level) +
                          " kept: no on-foot player to give it to");
        return false;
    }
    PlayerPrefs::SetInt(progress::kRewardedLevel, 0);
    switch (reward) {
        case Reward::RifleToStart:
            weapons->SelectWeapon(kRifle);
            break;
        case Reward::FasterRunning:
            player->runSpeed *= kSpeedUp;
            break;
        case Reward::FasterWalking:
            player->walkSpeed *= kSpeedUp;
            break;
        case Reward::SteadierHands:
            for (auto& w : weapons->weapons)
                if (Weapon* weapon = w.get()) {
                    weapon->spread *= kSteadierSpread;
                    weapon->aimSpread *= kSteadierSpread;
                    weapon->reloadTime *= kQuickerReload;
                }
            break;
        case Reward::None:
            break;
    }
    Debug::Log("Reward for level " + std::to_string(level) + " granted");
    return true;
}

}  // namespace convoy::rewards
