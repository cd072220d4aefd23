#pragma once
// The layout of a UI element inside its parent's rectangle, in reference pixels (the canvas is
// 1024 x 576). Anchors are fractions of the parent rectangle; the pivot is a fraction of the
// element's own size. As in most UI toolkits, y grows upwards (0 is the bottom edge).
//
//   anchorMin == anchorMax: a fixed-size element; sizeDelta is its size and anchoredPosition
//                           the offset of its pivot from the anchor point.
//   anchorMin != anchorMax: the element stretches; sizeDelta is added to the anchored span.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace convoy {

struct UIRect {
    float x = 0, y = 0;  // the lower-left corner (y up)
    float width = 0, height = 0;
    bool operator==(const UIRect&) const = default;
    bool Contains(float px, float py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // This element's rectangle on the reference screen (y up, origin bottom-left). The parent is
    // the nearest ancestor with a RectTransform; a canvas or a plain object stands for the whole
    // reference screen.
    UIRect ReferenceRect() const;
    // The same rectangle with y down from the top edge (what a drawing back end wants).
    UIRect TopDownRect() const;
    // The rectangle within a given parent rectangle.
    UIRect RectIn(const UIRect& parent) const;
};

}  // namespace convoy
