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
    if (off && off->activeSelf()) off->SetActive(false);
    if (on && !on->activeSelf()) on->SetActive(true);
    for (const ObjectRef& other : career ? CampaignOnly : CareerOnly)
        if (GameObject* go = other.get(); go && go->activeSelf()) go->SetActive(false);
}

CONVOY_COMPONENT(GameModeRoots) {
    t.field("Campaign", &GameModeRoots::Campaign, "root of the campaign's objects");
    t.field("Career", &GameModeRoots::Career, "root of the bus career's objects");
    t.field("CampaignOnly", &GameModeRoots::CampaignOnly,
            "shared objects outside the roots that only the campaign uses (off in the career)");
    t.field("CareerOnly", &GameModeRoots::CareerOnly,
            "shared objects outside the roots that only the career uses (off in the campaign)");
}

}  // namespace convoy
