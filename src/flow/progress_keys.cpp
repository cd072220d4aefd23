/*
 * Reads and writes shared progress straight through PlayerPrefs, caching nothing, so a change made
 * elsewhere under the same key is seen by the next call. Advancing works on "LevelNumber" while
 * reporting reads "LevelNo", so moving one leaves the other as it was.
 */
#include "flow/progress_keys.h"

#include "platform/prefs/player_prefs.h"
#include "platform/services/analytics.h"

namespace convoy::progress {

std::string LevelLockedKey(int levelId) {
    return "LevelLocked" + std::to_string(levelId);
}
std::string BusLockedKey(int busId) {
    return "locked " + std::to_string(busId);
}

std::optional<int> SceneForLevel(int levelId) {
    // Levels 1, 2 and 4 share the world map (scene 1); the scene tells them apart by
    // "LevelNumber". Build indices 2, 6, 7 and 8 are reached only from inside a level.
    static constexpr int kScene[kLastLevel + 1] = {-1, 1, 1, 3, 1, 4, 5, 9, 10, 11, 12};
    // Guards the direct index below; entry 0 only pads the table so that ids need no offset.
    if (levelId < kFirstLevel || levelId > kLastLevel) return std::nullopt;
    return kScene[levelId];
}

int CurrentLevel() {
    return PlayerPrefs::GetInt(kLevelNumber, 0);
}

int AdvanceLevel() {
    const int next = CurrentLevel() + 1;
    PlayerPrefs::SetInt(kLevelNumber, next);
    return next;
}

void UnlockLevel(int levelId) {
    PlayerPrefs::SetInt(LevelLockedKey(levelId), 1);
}

bool IsLevelPlayable(int levelId) {
    return PlayerPrefs::GetInt(LevelLockedKey(levelId), 0) > 0;
}

// Stricter than IsLevelPlayable: a stored 2 passes there and fails here.
bool IsLevelUnlockedExactly(int levelId) {
    return PlayerPrefs::GetInt(LevelLockedKey(levelId), 0) == 1;
}

std::string ProgressValue() {
    return "Level" + std::to_string(PlayerPrefs::GetInt(kLevelNo, 0));
}

void ReportLevelProgress(std::string_view step) {
    Analytics::Event(kProgressEvent, std::string(step), ProgressValue());
}

}  // namespace convoy::progress
