#include "story/level_roots.h"

#include <algorithm>

#include "flow/progress_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/prefs/player_prefs.h"

namespace convoy {

void LevelRoots::Awake() {
    int level = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    // A root listed for several levels is on when any of them is played.
    std::vector<GameObject*> on, off;
    for (const LevelRoot& r : roots)
        if (GameObject* go = r.root.get()) (r.level == level ? on : off).push_back(go);
    for (GameObject* go : off)
        if (std::find(on.begin(), on.end(), go) == on.end() && go->activeSelf())
            go->SetActive(false);
    for (GameObject* go : on)
        if (!go->activeSelf()) go->SetActive(true);
}

CONVOY_COMPONENT(LevelRoots) {
    t.field("roots", &LevelRoots::roots,
            "[{level, root}]: each root is on only while its level is played");
}

}  // namespace convoy
