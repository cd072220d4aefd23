#pragma once
// Where every element of the UI trees sits on the 1024 x 576 reference screen, and what a pointer
// press there lands on. The window draws the canvases from this layout and routes the mouse and
// touches through it; headless, a scripted click is routed through the very same, so a button
// under a panel, a popup or the loading screen is not pressed by a script either.
//
// Coordinates are reference pixels, x right and y down from the top-left corner (the window maps
// them to its own pixels, aspect kept and centred).
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class GameObject;
class Button;
class Toggle;
class Slider;
class HoldControl;

// A 2D affine map p -> M p + t on the reference screen, and an alpha for a subtree (fades).
struct UIAffine {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
    float alpha = 1;
    Vector2 operator()(float x, float y) const {
        return {m00 * x + m01 * y + tx, m10 * x + m11 * y + ty};
    }
    float scale() const;
    bool axisAligned() const;
    // This map after a local one p -> A p + u.
    UIAffine Then(float a00, float a01, float a10, float a11, float ux, float uy) const;
    UIAffine ScaledAbout(float cx, float cy, float e) const;
    UIAffine Moved(float dx, float dy) const { return Then(1, 0, 0, 1, dx, dy); }
    // Scaled by (sx, sy), then turned by `degrees` counter-clockwise as seen on screen, about
    // (cx, cy).
    UIAffine TurnedAbout(float cx, float cy, float degrees, float sx, float sy) const;
};

// What a press on an element does. A blocker is a graphic that catches the press and does
// nothing (a panel's background, a loading screen).
enum class UIHitKind { Blocker, Button, Toggle, Slider, Hold };

struct UIHit {
    Vector2 a, b;  // bounding box on the reference screen
    ObjectId object;
    UIHitKind kind;
    bool Contains(Vector2 p) const { return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y; }
};

// One laid-out element, in drawing order (a parent before its children, canvases by their
// sorting order).
struct UINode {
    GameObject* object = nullptr;
    float x = 0, y = 0, w = 0, h = 0;  // its rectangle before `xf`
    UIAffine xf;                       // tweens and its own turn and scale, with its parents'
    Vector2 a, b;                      // bounding box of the rectangle after `xf`
    // Its enabled controls (nullptr when it has none, or they are disabled).
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    Slider* slider = nullptr;
    HoldControl* hold = nullptr;
};

class UILayout {
  public:
    // Lays out every enabled root canvas as things stand now.
    void Build();
    const std::vector<UINode>& nodes() const { return nodes_; }
    // Press targets in drawing order: of those under a point, the last one is on top.
    const std::vector<UIHit>& hits() const { return hits_; }
    const UIHit* TopAt(Vector2 p) const;
    // The element's own press target (its topmost one), or nullptr when it is not laid out.
    const UIHit* HitOf(ObjectId object) const;

  private:
    void Walk(GameObject* go, float px, float py, float pw, float ph, UIAffine xf);
    std::vector<UINode> nodes_;
    std::vector<UIHit> hits_;
};

// A pointer going down, moving and coming up on a layout: a button or toggle is clicked when the
// pointer comes up on the one it went down on, a slider follows the pointer while held, a
// driving control is held (UIPointer) while the pointer is down on it.
struct UIPointerEvent {
    Vector2 at;             // reference pixels
    bool down = false;      // held now
    bool pressed = false;   // went down since the last event
    bool released = false;  // went up since the last event
};

class UIPointerRouter {
  public:
    void Handle(const UILayout& layout, const UIPointerEvent& e);
    // The element the pointer went down on and is holding (empty when none).
    ObjectId pressed() const { return pressed_; }
    UIHitKind pressedKind() const { return pressedKind_; }

  private:
    ObjectId pressed_;
    UIHitKind pressedKind_ = UIHitKind::Blocker;
};

}  // namespace convoy
