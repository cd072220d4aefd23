#include "platform/ui/ui_pointer.h"

namespace convoy {

namespace {
struct PointerState {
    ObjectId held;
    Vector2 at, from;
} gPointer;
}  // namespace

ObjectId UIPointer::held() {
    if (gPointer.held && !Object::Resolve(gPointer.held)) gPointer.held = {};
    return gPointer.held;
}
Vector2 UIPointer::position() {
    return gPointer.at;
}
Vector2 UIPointer::pressPosition() {
    return gPointer.from;
}
void UIPointer::Press(ObjectId object, Vector2 at) {
    gPointer = {object, at, at};
}
void UIPointer::Move(Vector2 to) {
    gPointer.at = to;
}
void UIPointer::Release() {
    gPointer.held = {};
}

}  // namespace convoy
