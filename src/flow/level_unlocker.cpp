#include "flow/level_unlocker.h"

#include "flow/progress_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/prefs/player_prefs.h"

namespace convoy {

void LevelUnlocker::Awake() {
    const std::string key = progress::LevelLockedKey(ID);
    if (PlayerPrefs::HasKey(key)) {
        levelLocked = PlayerPrefs::GetInt(key);
        if (levelLocked == 1) HideLock();
    } else {
        PlayerPrefs::SetInt(key, levelLocked);
    }
    // Comes after the lookup on purpose, so that even a stored 0 for level 1 is overwritten with
    // 1.
    if (ID == 1) {
        levelLocked = 1;
        HideLock();
        PlayerPrefs::SetInt(key, 1);
    }
}

void LevelUnlocker::HideLock() {
    if (lockImage) lockImage->SetActive(false);
}

CONVOY_COMPONENT(LevelUnlocker) {
    t.field("levelLocked", &LevelUnlocker::levelLocked,
            "value written under \"LevelLocked\"+ID on the first run (1 = open); then the stored "
            "value");
    t.field("ID", &LevelUnlocker::ID, "the button's level id, 1 to 10");
    t.field("lockImage", &LevelUnlocker::lockImage,
            "padlock over the button, hidden when the level is open");
}

}  // namespace convoy
