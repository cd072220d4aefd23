#pragma once
// What a watched rewarded video grants, as the combat menu's offer for a level says: the offer
// of the level pressed is stored when the video has been watched to its end ("RewardedLevel"),
// and the next start of that level grants it once.
//
//   3     the rifle in hand from the start (the levels start with the pistol)
//   4     faster running (runSpeed x 1.25)
//   8     faster walking (walkSpeed x 1.25)
//   7, 9  steadier hands: every weapon spreads 30 % less and reloads in three quarters of the time
// The other offers (a sniper rifle, medkit drops, the enemy's weapon) name things this game has
// no part for, so they are not offered for a video.
namespace convoy {

class FPSPlayer;
class PlayerWeapons;

namespace rewards {

enum class Reward { None, RifleToStart, FasterRunning, FasterWalking, SteadierHands };

Reward ForLevel(int level);
// The video for `level`'s offer was watched to its end.
void Watched(int level);
// Grants the stored reward if it is for `level` (and forgets it); true when it granted one.
bool GrantFor(int level, FPSPlayer* player, PlayerWeapons* weapons);

}  // namespace rewards
}  // namespace convoy
