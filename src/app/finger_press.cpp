#include "app/finger_press.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/services/ad_mediation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace convoy {

FingerAim AimAtButton(GameObject* go) {
    FingerAim aim;
    auto* b = go ? go->GetComponent<Button>() : nullptr;
    if (!b) {
        aim.refusal = "has no Button";
        return aim;
    }
    if (!b->IsClickable()) {
        aim.refusal = "is not active and interactable";
        return aim;
    }
    if (AdMediation::Current().FullScreenShowing()) {
        aim.refusal = "is covered by the full-screen ad";
        return aim;
    }
    aim.layout.Build();
    const UIHit* own = aim.layout.HitOf(go->id());
    if (!own) {
        aim.refusal = "is not on a canvas";
        return aim;
    }
    // The middle of the part of it that is on the screen.
    Vector2 a{std::max(own->a.x, 0.0f), std::max(own->a.y, 0.0f)};
    Vector2 z{std::min(own->b.x, Canvas::kReferenceWidth),
              std::min(own->b.y, Canvas::kReferenceHeight)};
    if (a.x > z.x || a.y > z.y) {
        aim.refusal = "is off the screen";
        return aim;
    }
    if (a.x == z.x || a.y == z.y) {
        aim.refusal = "has no size on the screen";
        return aim;
    }
    aim.at = {(a.x + z.x) * 0.5f, (a.y + z.y) * 0.5f};
    const UIHit* top = aim.layout.TopAt(aim.at);
    if (top && top->object != go->id())
        aim.onTop = static_cast<GameObject*>(Object::Resolve(top->object));
    return aim;
}

void PressAt(const FingerAim& aim) {
    UIPointerRouter pointer;
    pointer.Handle(aim.layout, UIPointerEvent{aim.at, true, true, false});
    pointer.Handle(aim.layout, UIPointerEvent{aim.at, false, false, true});
}

}  // namespace convoy
