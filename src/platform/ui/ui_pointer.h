#pragma once
// Which UI object the pointer is holding down right now, as the window's UI drew it: what
// hold-type controls (pedals, a steering wheel) read every frame. Headless nothing is held.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

struct UIPointer {
    // The object pressed and not yet released (empty id when none).
    static ObjectId held();
    static bool IsHeld(ObjectId object) { return object && held() == object; }
    // Pointer now and where the press began, reference pixels (x right, y down from the top).
    static Vector2 position();
    static Vector2 pressPosition();

    // The front end's side.
    static void Press(ObjectId object, Vector2 at);
    static void Move(Vector2 to);
    static void Release();
};

}  // namespace convoy
