#include "story/dm_dialogue_script.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"

namespace convoy {

void DMDialogueScript::Awake() {
    DontDestroyOnLoad(&transform().root().gameObject());
}

void DMDialogueScript::OK() {
    Destroy(&transform().root().gameObject());
}

CONVOY_COMPONENT(DMDialogueScript) {
    t.op("OK", &DMDialogueScript::OK,
         "closes the dialog: destroys the root it kept across scene loads");
}

}  // namespace convoy
