/*
 * Turns anchors, pivot, offset and size into a rectangle on the reference screen, resolving each
 * parent's rectangle first.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/canvas.h"

namespace convoy {

// With a parent 1024 wide, both anchors and the pivot at 0.5, no offset and sizeDelta 100, the
// span is the point 512 and x becomes 512 - 50 = 462. With anchors 0 and 1 and sizeDelta -20, the
// width is 1004 and x is 10.
UIRect RectTransform::RectIn(const UIRect& p) const {
    float minX = p.x + p.width * anchorMin.x, maxX = p.x + p.width * anchorMax.x;
    float minY = p.y + p.height * anchorMin.y, maxY = p.y + p.height * anchorMax.y;
    UIRect r;
    r.width = (maxX - minX) + sizeDelta.x;
    r.height = (maxY - minY) + sizeDelta.y;
    // The pivot sits at the anchor span's pivot point plus the anchored position.
    float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    r.x = pivotX - r.width * pivot.x;
    r.y = pivotY - r.height * pivot.y;
    return r;
}

UIRect RectTransform::ReferenceRect() const {
    UIRect screen{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    // A canvas fills the reference screen whatever its own RectTransform says.
    if (gameObject().GetComponent<Canvas>()) return screen;
    const Transform* parent = transform().parent();
    // Only the direct parent is asked. If it has no RectTransform, the element is laid out against
    // the whole screen, even when an object further up has one.
    if (parent)
        if (auto* pr = parent->gameObject().GetComponent<RectTransform>())
            return RectIn(pr->ReferenceRect());
    return RectIn(screen);
}

UIRect RectTransform::TopDownRect() const {
    UIRect r = ReferenceRect();
    // Flips the axis by measuring from the top edge: a 100-high element at y 0 gets 576 - 100 =
    // 476.
    r.y = Canvas::kReferenceHeight - (r.y + r.height);
    return r;
}

CONVOY_COMPONENT(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin,
            "lower-left anchor, a fraction of the parent rectangle");
    t.field("anchorMax", &RectTransform::anchorMax,
            "upper-right anchor, a fraction of the parent rectangle");
    t.field("pivot", &RectTransform::pivot,
            "the point the element is placed and scaled about, a fraction of its size");
    t.field("anchoredPosition", &RectTransform::anchoredPosition,
            "offset of the pivot from the anchors, reference pixels");
    t.field("sizeDelta", &RectTransform::sizeDelta,
            "size (or growth beyond the anchored span), reference pixels");
}

}  // namespace convoy
