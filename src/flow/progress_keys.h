#pragma once
// The progress every part of the game shares: the preferences keys, the level-to-scene table and
// the level-progress analytics event. Components read and write the keys directly when they need
// them; these helpers only keep the key texts, the numbering rule and the table in one place.
//
// Keys built from a number append it in plain decimal, nothing between: LevelLockedKey(10) is
// "LevelLocked10", BusLockedKey(0) is "locked 0" (the space belongs to the literal). No padding.
#include <optional>
#include <string>
#include <string_view>

namespace convoy::progress {

// Integer keys (default 0 on read unless said otherwise).
inline constexpr const char* kLevelNumber = "LevelNumber";  // id of the level being played
inline constexpr const char* kLevelNo = "LevelNo";          // id reported to analytics
inline constexpr const char* kControlType = "ControlType";  // 0 wheel, 1 tilt, 2 buttons
inline constexpr const char* kSkin = "Skin";                // bus chosen in the store
inline constexpr const char* kCash = "Cash";                // career cash
inline constexpr const char* kShowConsent = "showConsent";  // 1 = consent answered
inline constexpr const char* kSetConsent = "setConsent";    // 1 = agreed
inline constexpr const char* kComingFromOtherScene = "Coming_From_OtherScene";
inline constexpr const char* kLevelsUnlocked = "LevelsUnlocked";  // combat menu's progress
inline constexpr const char* kNumber = "NUMBER";  // level loads since the rating check
inline constexpr const char* kRated = "RATED";
inline constexpr const char* kHighScore = "HIGHSCORE";  // best survival score
inline constexpr const char* kShotgun = "SHOTGUN";
inline constexpr const char* kRewardedLevel = "RewardedLevel";  // combat level of a watched offer
// Sound settings, 0..100 (absent: 100).
inline constexpr const char* kMasterVolume = "MasterVolume";
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr const char* kEffectsVolume = "EffectsVolume";
// String keys.
inline constexpr const char* kMode = "MODE";          // difficulty name, default "Easy"
inline constexpr const char* kGameMode = "GameMode";  // "Campaign" (default) or "Career"
inline constexpr const char* kCampaign = "Campaign";
inline constexpr const char* kCareer = "Career";

// "LevelLocked" + id: 1 = unlocked (despite the name); 0 or absent = locked.
std::string LevelLockedKey(int levelId);
// "locked " + bus id: 1 = owned.
std::string BusLockedKey(int busId);

// The transport game's level ids run 1 to 10.
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 10;

// The build index of the scene that plays a level id (1,2,4 -> 1; 3 -> 3; 5 -> 4; 6 -> 5;
// 7 -> 9; 8 -> 10; 9 -> 11; 10 -> 12), or nothing for an id outside 1 to 10.
std::optional<int> SceneForLevel(int levelId);

// "LevelNumber", default 0.
int CurrentLevel();
// Writes "LevelNumber" as its stored value plus 1 and returns the new value. Unlocks nothing.
int AdvanceLevel();
// Writes 1 under "LevelLocked" + id.
void UnlockLevel(int levelId);
// The transport menu plays a level whose key is above 0.
bool IsLevelPlayable(int levelId);
// The career menu and the lock image want exactly 1.
bool IsLevelUnlockedExactly(int levelId);

// The level-progress steps of the analytics event "LevelProgression".
inline constexpr const char* kProgressEvent = "LevelProgression";
inline constexpr const char* kStarted = "Started";
inline constexpr const char* kCompleted = "Completed";
inline constexpr const char* kFailed = "Failed";
inline constexpr const char* kNext = "Next";
inline constexpr const char* kRestart = "Restart";
// "Level" + the integer under "LevelNo" (not "LevelNumber": next-level steps leave it alone).
std::string ProgressValue();
// Sends "LevelProgression" with the step as the parameter name and ProgressValue() as its value.
void ReportLevelProgress(std::string_view step);

}  // namespace convoy::progress
