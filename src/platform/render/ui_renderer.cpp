#include "platform/render/ui_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/scene_renderer.h"
#include "platform/ui/on_screen_control.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_pointer.h"

namespace convoy {

namespace {

constexpr float kRefW = Canvas::kReferenceWidth;
constexpr float kRefH = Canvas::kReferenceHeight;

ImU32 ToU32(const Color& c, float alpha = 1.0f) {
    auto b = [](float v) { return int(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

// Reference point (x right, y down from the top) -> window pixels: a 2D affine map (scale, turn,
// move), and an alpha for the subtree.
struct Xf {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
    float alpha = 1;
    ImVec2 operator()(float x, float y) const {
        return {m00 * x + m01 * y + tx, m10 * x + m11 * y + ty};
    }
    float scale() const { return std::sqrt(std::fabs(m00 * m11 - m01 * m10)); }
    bool axisAligned() const { return std::fabs(m01) < 1e-6f && std::fabs(m10) < 1e-6f; }
    // This map after a local one p -> A p + u.
    Xf Then(float a00, float a01, float a10, float a11, float ux, float uy) const {
        Xf r = *this;
        r.m00 = m00 * a00 + m01 * a10;
        r.m01 = m00 * a01 + m01 * a11;
        r.m10 = m10 * a00 + m11 * a10;
        r.m11 = m10 * a01 + m11 * a11;
        r.tx = m00 * ux + m01 * uy + tx;
        r.ty = m10 * ux + m11 * uy + ty;
        return r;
    }
    Xf ScaledAbout(float cx, float cy, float e) const {
        return Then(e, 0, 0, e, cx * (1 - e), cy * (1 - e));
    }
    Xf Moved(float dx, float dy) const { return Then(1, 0, 0, 1, dx, dy); }
    // Scaled by (sx, sy), then turned by `degrees` counter-clockwise as seen on screen, about (cx,
    // cy).
    Xf TurnedAbout(float cx, float cy, float degrees, float sx, float sy) const {
        float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
        // y grows downwards here, so a visual counter-clockwise turn is a negative one.
        float a00 = c * sx, a01 = s * sy, a10 = -s * sx, a11 = c * sy;
        return Then(a00, a01, a10, a11, cx - (a00 * cx + a01 * cy), cy - (a10 * cx + a11 * cy));
    }
};

enum class HitKind { Blocker, Button, Toggle, Slider, Hold };

struct Hit {
    ImVec2 a, b;
    ObjectId object;
    HitKind kind;
    bool Contains(float x, float y) const { return x >= a.x && x <= b.x && y >= a.y && y <= b.y; }
};

std::string FontPath(const char* file) {
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                            "/usr/local/share/fonts/"}) {
        std::string p = std::string(dir) + file;
        if (std::filesystem::exists(p)) return p;
    }
    return {};
}

bool Has(const std::string& s, const char* word) {
    std::string a = s, b = word;
    std::transform(a.begin(), a.end(), a.begin(), ::tolower);
    std::transform(b.begin(), b.end(), b.begin(), ::tolower);
    return a.find(b) != std::string::npos;
}

}  // namespace

struct UiRenderer::Impl {
    ImFont* regular[2] = {nullptr, nullptr};
    ImFont* bold[2] = {nullptr, nullptr};
    int winW = 1024, winH = 576;
    Xf root;
    std::vector<Hit> hits, building;
    PointerInput pointer;
    ObjectId pressed;
    HitKind pressedKind = HitKind::Blocker;
    ObjectId hovered;
    // The GUI's press: where the pointer went down.
    float pressX = -1, pressY = -1;
    const SceneRenderer* scene = nullptr;
    ImDrawList* dl = nullptr;

    ImFont* Pick(float px, bool b) const {
        ImFont* const* set = b && bold[0] ? bold : regular;
        if (!set[0]) return ImGui::GetFont();
        return px > 30 && set[1] ? set[1] : set[0];
    }

    const Hit* TopAt(float x, float y) const {
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if (it->Contains(x, y)) return &*it;
        return nullptr;
    }

    void SliderTo(Slider& s, const Hit& h, float x) {
        float t = h.b.x > h.a.x ? Mathf::Clamp01((x - h.a.x) / (h.b.x - h.a.x)) : 0.0f;
        float v = s.minValue + (s.maxValue - s.minValue) * t;
        if (s.wholeNumbers) v = std::round(v);
        if (v != s.value) s.SetValue(v);
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

void UiRenderer::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    std::string reg = FontPath("DejaVuSans.ttf"), bld = FontPath("DejaVuSans-Bold.ttf");
    if (reg.empty()) {
        io.Fonts->AddFontDefault();
        return;
    }
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    impl_->regular[0] = io.Fonts->AddFontFromFileTTF(reg.c_str(), 22.0f, &cfg);
    impl_->regular[1] = io.Fonts->AddFontFromFileTTF(reg.c_str(), 56.0f, &cfg);
    if (!bld.empty()) {
        impl_->bold[0] = io.Fonts->AddFontFromFileTTF(bld.c_str(), 22.0f, &cfg);
        impl_->bold[1] = io.Fonts->AddFontFromFileTTF(bld.c_str(), 56.0f, &cfg);
    }
}

void UiRenderer::SetWindowSize(int width, int height) {
    Impl& d = *impl_;
    d.winW = std::max(1, width);
    d.winH = std::max(1, height);
    float s = std::min(d.winW / kRefW, d.winH / kRefH);
    d.root = Xf{};
    d.root.m00 = d.root.m11 = s;
    d.root.tx = (d.winW - kRefW * s) * 0.5f;
    d.root.ty = (d.winH - kRefH * s) * 0.5f;
}

float UiRenderer::scale() const {
    return impl_->root.scale();
}
ImDrawList* UiRenderer::drawList() const {
    return impl_->dl ? impl_->dl : ImGui::GetBackgroundDrawList();
}

void UiRenderer::HandlePointer(const PointerInput& p) {
    Impl& d = *impl_;
    d.pointer = p;
    const Hit* top = d.TopAt(p.x, p.y);
    d.hovered = top && top->kind != HitKind::Blocker ? top->object : ObjectId{};
    const float s = d.root.scale() > 0 ? d.root.scale() : 1.0f;
    const Vector2 ref{(p.x - d.root.tx) / s, (p.y - d.root.ty) / s};
    if (p.pressed) {
        d.pressX = p.x;
        d.pressY = p.y;
        d.pressed = {};
        if (top && top->kind != HitKind::Blocker) {
            d.pressed = top->object;
            d.pressedKind = top->kind;
            if (top->kind == HitKind::Hold) UIPointer::Press(top->object, ref);
        }
    }
    UIPointer::Move(ref);
    // A held slider follows the pointer, inside its rectangle or not.
    if (d.pressed && d.pressedKind == HitKind::Slider && (p.down || p.released)) {
        auto* go = static_cast<GameObject*>(Object::Resolve(d.pressed));
        Slider* s = go ? go->GetComponent<Slider>() : nullptr;
        if (s && s->interactable && s->isActiveAndEnabled())
            for (const Hit& h : d.hits)
                if (h.object == d.pressed) d.SliderTo(*s, h, p.x);
    }
    if (p.released) {
        if (d.pressed && top && top->object == d.pressed) {
            auto* go = static_cast<GameObject*>(Object::Resolve(d.pressed));
            if (go) {
                if (d.pressedKind == HitKind::Button) {
                    if (auto* b = go->GetComponent<convoy::Button>()) b->Click();
                } else if (d.pressedKind == HitKind::Toggle) {
                    if (auto* t = go->GetComponent<Toggle>()) t->Click();
                }
            }
        }
        if (!p.down) {
            d.pressed = {};
            UIPointer::Release();
        }
    }
}

void UiRenderer::DrawText(ImDrawList* dl, float x, float y, float w, float h, std::string_view text,
                          float sizePx, unsigned color, float alignX, float alignY, bool boldFace,
                          bool wrap) {
    if (text.empty() || sizePx < 1) return;
    ImFont* f = impl_->Pick(sizePx, boldFace);
    float sc = sizePx / f->FontSize;
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
        const char* nl = std::find(s, end, '\n');
        const char* lineEnd = nl;
        if (wrap && w > sizePx) {
            const char* wp = f->CalcWordWrapPositionA(sc, s, nl, w);
            if (wp <= s) wp = s + 1;
            lineEnd = std::min(wp, nl);
        }
        const char* drawEnd = lineEnd;
        while (drawEnd > s && drawEnd[-1] == ' ') --drawEnd;
        lines.emplace_back(s, drawEnd);
        s = lineEnd;
        if (s < end && *s == '\n')
            ++s;
        else
            while (s < nl && *s == ' ') ++s;
    }
    float lineH = sizePx * 1.12f;
    float total = lineH * float(lines.size());
    float yy = y + (h - total) * alignY;
    for (auto& [a, b] : lines) {
        float lw = f->CalcTextSizeA(sizePx, FLT_MAX, 0.0f, a, b).x;
        dl->AddText(
            f, sizePx,
            ImVec2(std::floor(x + (w - lw) * alignX), std::floor(yy + (lineH - sizePx) * 0.5f)),
            color, a, b);
        yy += lineH;
    }
}

namespace {

void Align(TextAnchor a, float& ax, float& ay) {
    int i = int(a);
    ax = (i % 3) * 0.5f;
    ay = (i / 3) * 0.5f;
}

}  // namespace

// One object of a UI tree and its children. `parent` is the parent's rectangle (y up).
static void Walk(UiRenderer& ui, UiRenderer::Impl& d, GameObject* go, const UIRect& parent, Xf xf);

void UiRenderer::Draw(const SceneRenderer& scene) {
    Impl& d = *impl_;
    d.scene = &scene;
    d.dl = ImGui::GetBackgroundDrawList();
    d.building.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : FindObjectsOfType<Canvas>()) {
        if (!c->enabled()) continue;
        bool nested = false;
        for (Transform* t = c->transform().parent(); t; t = t->parent())
            if (t->gameObject().GetComponent<Canvas>()) nested = true;
        if (!nested) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    UIRect screen{0, 0, kRefW, kRefH};
    for (Canvas* c : roots) Walk(*this, d, &c->gameObject(), screen, d.root);
    d.hits.swap(d.building);
}

static void Walk(UiRenderer& ui, UiRenderer::Impl& d, GameObject* go, const UIRect& parent, Xf xf) {
    if (!go->activeSelf()) return;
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
    ImVec2 c00 = xf(x, y), c10 = xf(x + w, y), c11 = xf(x + w, y + h), c01 = xf(x, y + h);
    ImVec2 a(std::min({c00.x, c10.x, c11.x, c01.x}), std::min({c00.y, c10.y, c11.y, c01.y}));
    ImVec2 b(std::max({c00.x, c10.x, c11.x, c01.x}), std::max({c00.y, c10.y, c11.y, c01.y}));
    ImDrawList* dl = d.dl;
    float px = xf.scale();  // window pixels per reference pixel
    // A rectangle of the reference screen, filled, turned with the object when it is turned.
    auto fillRect = [&](float x0, float y0, float x1, float y1, ImU32 col, float rounding) {
        if (xf.axisAligned()) {
            ImVec2 p = xf(x0, y0), q = xf(x1, y1);
            dl->AddRectFilled(ImVec2(std::min(p.x, q.x), std::min(p.y, q.y)),
                              ImVec2(std::max(p.x, q.x), std::max(p.y, q.y)), col, rounding);
        } else {
            dl->AddQuadFilled(xf(x0, y0), xf(x1, y0), xf(x1, y1), xf(x0, y1), col);
        }
    };

    convoy::Button* button = go->GetComponent<convoy::Button>();
    if (button && !button->enabled()) button = nullptr;
    Toggle* toggle = go->GetComponent<Toggle>();
    if (toggle && !toggle->enabled()) toggle = nullptr;
    Slider* slider = go->GetComponent<Slider>();
    if (slider && !slider->enabled()) slider = nullptr;
    OnScreenControl* hold = go->GetComponent<OnScreenControl>();
    if (hold && !hold->enabled()) hold = nullptr;

    // Colour tint of a button's graphic by its state.
    Color tint = Color::white();
    bool pressedHere = d.pressed == go->id() && d.pointer.down;
    if (hold && pressedHere) tint = {0.72f, 0.72f, 0.72f, 1};
    if (button || toggle) {
        bool clickable = button ? button->IsClickable() : toggle->interactable;
        if (!clickable)
            tint = {0.62f, 0.62f, 0.62f, 0.6f};
        else if (pressedHere && d.hovered == go->id())
            tint = {0.72f, 0.72f, 0.72f, 1};
        else if (d.hovered == go->id())
            tint = {1.08f, 1.08f, 1.08f, 1};
    }

    if (auto* img = go->GetComponent<Image>(); img && img->enabled()) {
        Color c{img->color.r * tint.r, img->color.g * tint.g, img->color.b * tint.b,
                img->color.a * tint.a};
        float alpha = xf.alpha;
        float fill = img->FillAmount();
        if (c.a * alpha > 0.002f && fill > 0) {
            ImU32 col = ToU32(c, alpha);
            const std::string& sp = img->sprite;
            if (sp.rfind("rt:", 0) == 0) {
                unsigned tex = d.scene ? d.scene->Texture(sp.substr(3)) : 0;
                if (tex) {
                    // Offscreen pictures are stored bottom row first.
                    float fx = img->fillMethod == FillMethod::Horizontal ? fill : 1.0f;
                    dl->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), c00,
                                     xf(x + w * fx, y), xf(x + w * fx, y + h), c01, ImVec2(0, 1),
                                     ImVec2(fx, 1), ImVec2(fx, 0), ImVec2(0, 0), col);
                } else {
                    fillRect(x, y, x + w, y + h, ToU32({0.05f, 0.08f, 0.1f, c.a}, alpha), 0);
                }
            } else if (img->fillMethod == FillMethod::Radial360 && fill < 0.999f) {
                ImVec2 ctr((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
                float rad = std::min(b.x - a.x, b.y - a.y) * 0.5f;
                bool round =
                    Has(sp, "circle") || Has(sp, "knob") || Has(sp, "dial") || Has(sp, "ring");
                float start = -Mathf::PI / 2, sweep = 2 * Mathf::PI * fill;
                int n = std::max(3, int(48 * fill));
                dl->PathLineTo(ctr);
                for (int i = 0; i <= n; ++i) {
                    float t = start + sweep * float(i) / float(n);
                    float cx = std::cos(t), sy = std::sin(t);
                    if (!round) {
                        // To the rectangle's edge along this direction.
                        float hw = (b.x - a.x) * 0.5f, hh = (b.y - a.y) * 0.5f;
                        float k = std::min(std::fabs(cx) > 1e-5f ? hw / std::fabs(cx) : FLT_MAX,
                                           std::fabs(sy) > 1e-5f ? hh / std::fabs(sy) : FLT_MAX);
                        dl->PathLineTo(ImVec2(ctr.x + cx * k, ctr.y + sy * k));
                    } else {
                        dl->PathLineTo(ImVec2(ctr.x + cx * rad, ctr.y + sy * rad));
                    }
                }
                // A fan from the centre: right for sectors past a half too, without the edge
                // fringe.
                ImDrawListFlags keep = dl->Flags;
                dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
                dl->PathFillConvex(col);
                dl->Flags = keep;
            } else {
                float x0 = x, y0 = y, x1 = x + w, y1 = y + h;
                if (img->fillMethod == FillMethod::Horizontal)
                    x1 = x + w * fill;
                else if (img->fillMethod == FillMethod::Vertical)
                    y0 = y + h * (1 - fill);
                if (Has(sp, "circle") || Has(sp, "knob") || Has(sp, "dot") || Has(sp, "dial")) {
                    ImVec2 ctr = xf(x + w * 0.5f, y + h * 0.5f);
                    dl->AddCircleFilled(ctr, std::min(w, h) * 0.5f * px, col, 40);
                } else if (Has(sp, "ring")) {
                    ImVec2 ctr = xf(x + w * 0.5f, y + h * 0.5f);
                    float rad = std::min(w, h) * 0.5f * px;
                    dl->AddCircle(ctr, rad * 0.9f, col, 48, std::max(2.0f, rad * 0.16f));
                } else if (Has(sp, "needle") || Has(sp, "pointer")) {
                    // A tapered needle along the rectangle's long side.
                    bool tall = h >= w;
                    ImVec2 base0 = tall ? xf(x, y + h) : xf(x, y),
                           base1 = tall ? xf(x + w, y + h) : xf(x, y + h);
                    ImVec2 tip = tall ? xf(x + w * 0.5f, y) : xf(x + w, y + h * 0.5f);
                    dl->AddTriangleFilled(base0, base1, tip, col);
                } else {
                    float rounding = (Has(sp, "round") || Has(sp, "button") || Has(sp, "panel"))
                                         ? std::min(10.0f * px, (y1 - y0) * px * 0.5f)
                                         : 0.0f;
                    fillRect(x0, y0, x1, y1, col, rounding);
                }
            }
        }
        if (img->raycastTarget && !button && !toggle && !slider && !hold)
            d.building.push_back({a, b, go->id(), HitKind::Blocker});
    }

    if (slider) {
        if (go->transform().childCount() == 0) {
            float cy = (a.y + b.y) * 0.5f, th = std::max(4.0f, (b.y - a.y) * 0.3f);
            float t = slider->NormalizedValue();
            float hx = a.x + (b.x - a.x) * t;
            float al = xf.alpha;  // a read-only slider is a bar: drawn as bright as any
            dl->AddRectFilled(ImVec2(a.x, cy - th / 2), ImVec2(b.x, cy + th / 2),
                              ToU32({0, 0, 0, 0.45f}, al), th / 2);
            dl->AddRectFilled(ImVec2(a.x, cy - th / 2), ImVec2(hx, cy + th / 2),
                              ToU32({0.25f, 0.65f, 1, 1}, al), th / 2);
            dl->AddCircleFilled(ImVec2(hx, cy), (b.y - a.y) * 0.45f,
                                ToU32(pressedHere ? Color(0.8f, 0.8f, 0.8f) : Color::white(), al),
                                24);
        }
        d.building.push_back({a, b, go->id(), HitKind::Slider});
    }
    if (toggle) {
        if (go->transform().childCount() == 0 || !go->GetComponentInChildren<Image>()) {
            float side = std::min(b.y - a.y, 30.0f * px);
            ImVec2 ba(a.x, (a.y + b.y - side) * 0.5f), bb(a.x + side, (a.y + b.y + side) * 0.5f);
            dl->AddRectFilled(
                ba, bb,
                ToU32(Color(0.95f * tint.r, 0.95f * tint.g, 0.95f * tint.b, tint.a), xf.alpha),
                4 * px);
            if (toggle->isOn) {
                ImVec2 p1(ba.x + side * 0.2f, ba.y + side * 0.52f),
                    p2(ba.x + side * 0.42f, ba.y + side * 0.75f),
                    p3(ba.x + side * 0.8f, ba.y + side * 0.25f);
                ImU32 tick = ToU32({0.1f, 0.55f, 0.2f, 1}, xf.alpha);
                dl->AddLine(p1, p2, tick, side * 0.14f);
                dl->AddLine(p2, p3, tick, side * 0.14f);
            }
        }
        d.building.push_back({a, b, go->id(), HitKind::Toggle});
    }
    if (button) d.building.push_back({a, b, go->id(), HitKind::Button});
    if (hold) d.building.push_back({a, b, go->id(), HitKind::Hold});

    if (auto* text = go->GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
        float ax, ay;
        Align(text->alignment, ax, ay);
        ui.DrawText(dl, a.x, a.y, b.x - a.x, b.y - a.y, text->text, float(text->fontSize) * px,
                    ToU32(text->color, xf.alpha), ax, ay, text->bold);
    }

    for (Transform* child : go->transform().children()) Walk(ui, d, &child->gameObject(), r, xf);
}

void UiRenderer::DrawMessage(const std::string& title, const std::string& text) {
    Impl& d = *impl_;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    float s = d.root.scale();
    ImVec2 a = d.root(64, 96), b = d.root(kRefW - 64, kRefH - 96);
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(float(d.winW), float(d.winH)),
                      IM_COL32(20, 22, 28, 255));
    dl->AddRectFilled(a, b, IM_COL32(60, 24, 24, 255), 12 * s);
    DrawText(dl, a.x + 24 * s, a.y + 20 * s, b.x - a.x - 48 * s, 40 * s, title, 30 * s,
             IM_COL32(255, 220, 200, 255), 0, 0, true);
    DrawText(dl, a.x + 24 * s, a.y + 76 * s, b.x - a.x - 48 * s, b.y - a.y - 96 * s, text, 18 * s,
             IM_COL32(255, 255, 255, 255), 0, 0, false);
}

// ---- immediate-mode GUI ------------------------------------------------------------------

void UiRenderer::Label(const Rect& r, std::string_view text, const Color& color, int fontSize,
                       GUIAlign align) {
    Impl& d = *impl_;
    ImVec2 a = d.root(r.x, r.y), b = d.root(r.x + r.width, r.y + r.height);
    float ax = (align == GUIAlign::UpperCenter || align == GUIAlign::MiddleCenter) ? 0.5f : 0.0f;
    float ay = (align == GUIAlign::MiddleLeft || align == GUIAlign::MiddleCenter) ? 0.5f : 0.0f;
    DrawText(ImGui::GetBackgroundDrawList(), a.x, a.y, b.x - a.x, b.y - a.y, text,
             float(fontSize) * d.root.scale(), ToU32(color), ax, ay, false);
}

void UiRenderer::Box(const Rect& r, std::string_view text, const Color& background,
                     const Color& color, int fontSize) {
    Impl& d = *impl_;
    ImVec2 a = d.root(r.x, r.y), b = d.root(r.x + r.width, r.y + r.height);
    ImGui::GetBackgroundDrawList()->AddRectFilled(a, b, ToU32(background), 4 * d.root.scale());
    DrawText(ImGui::GetBackgroundDrawList(), a.x, a.y + 4 * d.root.scale(), b.x - a.x, b.y - a.y,
             text, float(fontSize) * d.root.scale(), ToU32(color), 0.5f, 0.0f, false);
}

bool UiRenderer::Button(const Rect& r, std::string_view text, const Color& background,
                        const Color& color, int fontSize) {
    Impl& d = *impl_;
    ImVec2 a = d.root(r.x, r.y), b = d.root(r.x + r.width, r.y + r.height);
    auto inside = [&](float x, float y) { return x >= a.x && x <= b.x && y >= a.y && y <= b.y; };
    bool over = inside(d.pointer.x, d.pointer.y);
    bool held = d.pointer.down && inside(d.pressX, d.pressY);
    Color bg = background;
    float k = held && over ? 0.7f : (over ? 1.25f : 1.0f);
    bg = {bg.r * k, bg.g * k, bg.b * k, bg.a};
    ImGui::GetBackgroundDrawList()->AddRectFilled(a, b, ToU32(bg), 4 * d.root.scale());
    DrawText(ImGui::GetBackgroundDrawList(), a.x, a.y, b.x - a.x, b.y - a.y, text,
             float(fontSize) * d.root.scale(), ToU32(color), 0.5f, 0.5f, false);
    return d.pointer.released && over && inside(d.pressX, d.pressY);
}

}  // namespace convoy
