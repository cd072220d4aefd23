#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/on_screen_control.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_pointer.h"

namespace convoy {

namespace {
constexpr float kRefW = Canvas::kReferenceWidth;
constexpr float kRefH = Canvas::kReferenceHeight;
}  // namespace

// ---- the map -----------------------------------------------------------------------------------

float UIAffine::scale() const {
    return std::sqrt(std::fabs(m00 * m11 - m01 * m10));
}

bool UIAffine::axisAligned() const {
    return std::fabs(m01) < 1e-6f && std::fabs(m10) < 1e-6f;
}

UIAffine UIAffine::Then(float a00, float a01, float a10, float a11, float ux, float uy) const {
    UIAffine r = *this;
    r.m00 = m00 * a00 + m01 * a10;
    r.m01 = m00 * a01 + m01 * a11;
    r.m10 = m10 * a00 + m11 * a10;
    r.m11 = m10 * a01 + m11 * a11;
    r.tx = m00 * ux + m01 * uy + tx;
    r.ty = m10 * ux + m11 * uy + ty;
    return r;
}

UIAffine UIAffine::ScaledAbout(float cx, float cy, float e) const {
    return Then(e, 0, 0, e, cx * (1 - e), cy * (1 - e));
}

UIAffine UIAffine::TurnedAbout(float cx, float cy, float degrees, float sx, float sy) const {
    float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    // y grows downwards here, so a visual counter-clockwise turn is a negative one.
    float a00 = c * sx, a01 = s * sy, a10 = -s * sx, a11 = c * sy;
    return Then(a00, a01, a10, a11, cx - (a00 * cx + a01 * cy), cy - (a10 * cx + a11 * cy));
}

// ---- the layout --------------------------------------------------------------------------------

void UILayout::Build() {
    nodes_.clear();
    hits_.clear();
    std::vector<Canvas*> roots;
    // Laid out every frame: the canvases are kept, and the scene is walked again only when
    // something joins it.
    static SceneComponents<Canvas> canvases;
    for (const Ref<Canvas>& ref : canvases.Get()) {
        Canvas* c = ref.get();
        if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        bool nested = false;
        for (Transform* t = c->transform().parent(); t; t = t->parent())
            if (t->gameObject().GetComponent<Canvas>()) nested = true;
        if (!nested) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots) Walk(&c->gameObject(), 0, 0, kRefW, kRefH, UIAffine{});
}

// `px, py, pw, ph` is the parent's rectangle (lower-left corner, y up, as RectTransform has it).
void UILayout::Walk(GameObject* go, float px, float py, float pw, float ph, UIAffine xf) {
    if (!go->activeSelf()) return;
    const UIRect parent{px, py, pw, ph};
    UIRect r = parent;
    if (!go->GetComponent<Canvas>())
        if (auto* rt = go->GetComponent<RectTransform>()) r = rt->RectIn(parent);
    // A slider's parts follow its value: "Fill" (or "Fill Area") grows from the left edge to it,
    // "Handle" sits on it.
    if (Transform* up = go->transform().parent())
        if (auto* owner = up->gameObject().GetComponent<Slider>()) {
            float t = owner->NormalizedValue();
            if (go->name.rfind("Fill", 0) == 0)
                r.width *= t;
            else if (go->name.rfind("Handle", 0) == 0)
                r.x = parent.x + parent.width * t - r.width * 0.5f;
        }
    // Top-down rectangle in reference pixels.
    float x = r.x, y = kRefH - (r.y + r.height), w = r.width, h = r.height;
    if (auto* tw = go->GetComponent<UITween>()) {
        float e = Mathf::Clamp01(tw->Eased());
        switch (tw->style) {
            case TweenStyle::Scale:
                xf = xf.ScaledAbout(x + w * 0.5f, y + h * 0.5f, e);
                break;
            case TweenStyle::Fade:
                xf.alpha *= e;
                break;
            case TweenStyle::SlideFromTop:
                xf = xf.Moved(0, -(1 - e) * (y + h));
                break;
            case TweenStyle::SlideFromBottom:
                xf = xf.Moved(0, (1 - e) * (kRefH - y));
                break;
            case TweenStyle::SlideFromLeft:
                xf = xf.Moved(-(1 - e) * (x + w), 0);
                break;
            case TweenStyle::SlideFromRight:
                xf = xf.Moved((1 - e) * (kRefW - x), 0);
                break;
        }
    }
    // The object's own turn and scale (a needle, a pulsing icon), about its pivot.
    {
        const Transform& t = go->transform();
        Vector3 sc = t.localScale();
        float z = t.localEulerAngles().z;
        if (z != 0 || sc.x != 1 || sc.y != 1) {
            float pvx = 0.5f, pvy = 0.5f;
            if (auto* rt = go->GetComponent<RectTransform>()) pvx = rt->pivot.x, pvy = rt->pivot.y;
            xf = xf.TurnedAbout(x + w * pvx, y + h * (1 - pvy), z, sc.x, sc.y);
        }
    }
    UINode n;
    n.object = go;
    n.x = x, n.y = y, n.w = w, n.h = h;
    n.xf = xf;
    Vector2 c00 = xf(x, y), c10 = xf(x + w, y), c11 = xf(x + w, y + h), c01 = xf(x, y + h);
    n.a = {std::min({c00.x, c10.x, c11.x, c01.x}), std::min({c00.y, c10.y, c11.y, c01.y})};
    n.b = {std::max({c00.x, c10.x, c11.x, c01.x}), std::max({c00.y, c10.y, c11.y, c01.y})};
    n.button = go->GetComponent<Button>();
    if (n.button && !n.button->enabled()) n.button = nullptr;
    n.toggle = go->GetComponent<Toggle>();
    if (n.toggle && !n.toggle->enabled()) n.toggle = nullptr;
    n.slider = go->GetComponent<Slider>();
    if (n.slider && !n.slider->enabled()) n.slider = nullptr;
    n.hold = go->GetComponent<HoldControl>();
    if (n.hold && !n.hold->enabled()) n.hold = nullptr;

    // A graphic that catches presses covers what was drawn before it, unless it is a control.
    if (auto* img = go->GetComponent<Image>(); img && img->enabled() && img->raycastTarget &&
                                               !n.button && !n.toggle && !n.slider && !n.hold)
        hits_.push_back({n.a, n.b, go->id(), UIHitKind::Blocker});
    if (n.slider) hits_.push_back({n.a, n.b, go->id(), UIHitKind::Slider});
    if (n.toggle) hits_.push_back({n.a, n.b, go->id(), UIHitKind::Toggle});
    // A button is pressed through its graphic: with its image switched off (an OK hidden while a
    // line types) it takes no press.
    if (auto* img = go->GetComponent<Image>(); n.button && (!img || img->enabled()))
        hits_.push_back({n.a, n.b, go->id(), UIHitKind::Button});
    if (n.hold) hits_.push_back({n.a, n.b, go->id(), UIHitKind::Hold});
    nodes_.push_back(n);

    for (Transform* child : go->transform().children())
        Walk(&child->gameObject(), r.x, r.y, r.width, r.height, xf);
}

const UIHit* UILayout::TopAt(Vector2 p) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->Contains(p)) return &*it;
    return nullptr;
}

const UIHit* UILayout::HitOf(ObjectId object) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->object == object) return &*it;
    return nullptr;
}

// ---- the pointer -------------------------------------------------------------------------------

namespace {

GameObject* ObjectOf(ObjectId id) {
    return static_cast<GameObject*>(Object::Resolve(id));
}

void SliderTo(Slider& s, const UIHit& h, float x) {
    float t = h.b.x > h.a.x ? Mathf::Clamp01((x - h.a.x) / (h.b.x - h.a.x)) : 0.0f;
    float v = s.minValue + (s.maxValue - s.minValue) * t;
    if (s.wholeNumbers) v = std::round(v);
    if (v != s.value) s.SetValue(v);
}

}  // namespace

void UIPointerRouter::Handle(const UILayout& layout, const UIPointerEvent& e) {
    const UIHit* top = layout.TopAt(e.at);
    if (e.pressed) {
        pressed_ = {};
        if (top && top->kind != UIHitKind::Blocker) {
            pressed_ = top->object;
            pressedKind_ = top->kind;
            if (top->kind == UIHitKind::Hold) UIPointer::Press(top->object, e.at);
        }
    }
    UIPointer::Move(e.at);
    // A held slider follows the pointer, inside its rectangle or not.
    if (pressed_ && pressedKind_ == UIHitKind::Slider && (e.down || e.released)) {
        GameObject* go = ObjectOf(pressed_);
        Slider* s = go ? go->GetComponent<Slider>() : nullptr;
        if (s && s->interactable && s->isActiveAndEnabled())
            if (const UIHit* h = layout.HitOf(pressed_)) SliderTo(*s, *h, e.at.x);
    }
    if (e.released) {
        if (pressed_ && top && top->object == pressed_) {
            if (GameObject* go = ObjectOf(pressed_)) {
                if (pressedKind_ == UIHitKind::Button) {
                    if (auto* b = go->GetComponent<Button>()) b->Click();
                } else if (pressedKind_ == UIHitKind::Toggle) {
                    if (auto* t = go->GetComponent<Toggle>()) t->Click();
                }
            }
        }
        if (!e.down) {
            pressed_ = {};
            UIPointer::Release();
        }
    }
}

}  // namespace convoy
