/*
 * Registers the canvas component and exposes its sorting order as a field.
 */
#include "platform/ui/canvas.h"

#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(Canvas) {
    t.field("sortingOrder", &Canvas::sortingOrder,
            "drawing order among canvases; higher is on top");
}

}  // namespace convoy
