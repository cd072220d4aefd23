#include "flow/play_ui_anim.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

void PlayUIAnim::PlayAnim() {
    if (UITween* tween = GetComponent<UITween>()) {
        tween->Toggle();
        return;
    }
    Debug::LogWarning("PlayUIAnim on \"" + gameObject().Path() + "\" has no UITween to play");
}

CONVOY_COMPONENT(PlayUIAnim) {
    t.field("delay", &PlayUIAnim::delay,
            "seconds after which the owning menu plays this item's animation");
    t.op("PlayAnim", &PlayUIAnim::PlayAnim, "opens its panel when closed, closes it when open");
}

}  // namespace convoy
