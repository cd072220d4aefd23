/*
 * Reads the mode string once on waking and brings two scene roots into line with it.
 */
#include "transport/game_mode_roots.h"

#include "flow/progress_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/prefs/player_prefs.h"

namespace convoy {

void GameModeRoots::Awake() {
    bool career =
        PlayerPrefs::GetString(progress::kGameMode, progress::kCampaign) == progress::kCareer;
    GameObject* off = (career ? Campaign : Career).get();
    GameObject* on = (career ? Career : Campaign).get();
    // Off goes before on, so an active root of the other mode is gone before this one's objects
    // wake.
    if (off && off->activeSelf()) off->SetActive(false);
    if (on && !on->activeSelf()) on->SetActive(true);
}

CONVOY_COMPONENT(GameModeRoots) {
    t.field("Campaign", &GameModeRoots::Campaign, "root of the campaign's objects");
    t.field("Career", &GameModeRoots::Career, "root of the bus career's objects");
}

}  // namespace convoy
