#include "career/activation_mirror.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

void ActivationMirror::Set(bool on) {
    for (const ObjectRef& r : Objects)
        if (GameObject* go = r.get(); go && go->activeSelf() != on) go->SetActive(on);
}

void ActivationMirror::OnEnable() {
    Set(true);
}

void ActivationMirror::OnDisable() {
    Set(false);
}

CONVOY_COMPONENT(ActivationMirror) {
    t.field("Objects", &ActivationMirror::Objects, "switched on and off with this object");
}

}  // namespace convoy
