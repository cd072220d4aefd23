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
#include "platform/ui/ui_layout.h"

namespace convoy {

namespace {

constexpr float kRefW = Canvas::kReferenceWidth;
constexpr float kRefH = Canvas::kReferenceHeight;

// Clamps each channel, so a hover tint above 1 tops out at 255. `alpha` multiplies the colour's
// own: 0.5 * 0.5 gives 64.
ImU32 ToU32(const Color& c, float alpha = 1.0f) {
    auto b = [](float v) { return int(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

// Reference point (x right, y down from the top) -> window pixels: the window's own scale and
// offset after an element's map on the reference screen.
struct Xf {
    UIAffine m;
    ImVec2 operator()(float x, float y) const {
        Vector2 p = m(x, y);
        return {p.x, p.y};
    }
    float scale() const { return m.scale(); }
    bool axisAligned() const { return m.axisAligned(); }
    float alpha() const { return m.alpha; }
};

// Tries the directories in order and returns an empty string when none has the file, which
// LoadFonts tests for.
std::string FontPath(const char* file) {
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                            "/usr/local/share/fonts/"}) {
        std::string p = std::string(dir) + file;
        if (std::filesystem::exists(p)) return p;
    }
    return {};
}

// Finds the word anywhere in the name, ignoring case: "Gauge_Needle_2" has "needle". Walk picks
// the shape of an image this way.
bool Has(const std::string& s, const char* word) {
    std::string a = s, b = word;
    std::transform(a.begin(), a.end(), a.begin(), ::tolower);
    std::transform(b.begin(), b.end(), b.begin(), ::tolower);
    return a.find(b) != std::string::npos;
}

// A portrait sprite ("portrait adam"): a head and shoulders in uniform, drawn over the image's
// colour. Each name gets its own face and helmet colour, always the same for the same name; a
// name with "beret" in it wears a beret.
void DrawPortrait(ImDrawList* dl, ImVec2 a, ImVec2 b, const std::string& name, ImU32 background,
                  float alpha) {
    unsigned h = 2166136261u;
    for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    auto col = [&](float r, float g, float bl) { return ToU32({r, g, bl, 1}, alpha); };
    const Color skins[] = {{0.93f, 0.76f, 0.62f, 1},
                           {0.78f, 0.57f, 0.42f, 1},
                           {0.52f, 0.36f, 0.25f, 1},
                           {0.86f, 0.68f, 0.52f, 1}};
    const Color gear[] = {{0.30f, 0.36f, 0.22f, 1},
                          {0.42f, 0.38f, 0.26f, 1},
                          {0.22f, 0.27f, 0.20f, 1},
                          {0.35f, 0.12f, 0.12f, 1}};
    Color skin = skins[h % 4], cap = gear[(h >> 2) % 4];
    bool beret = Has(name, "beret");
    float w = b.x - a.x, ht = b.y - a.y;
    dl->AddRectFilled(a, b, background, std::min(w, ht) * 0.12f);
    float cx = a.x + w * 0.5f, r = std::min(w, ht) * 0.2f;
    float headY = a.y + ht * 0.42f;
    // Shoulders and collar.
    dl->AddRectFilled(ImVec2(a.x + w * 0.14f, a.y + ht * 0.70f), ImVec2(b.x - w * 0.14f, b.y),
                      col(0.28f, 0.33f, 0.22f), w * 0.18f, ImDrawFlags_RoundCornersTop);
    dl->AddRectFilled(ImVec2(cx - r * 0.45f, headY + r * 0.7f),
                      ImVec2(cx + r * 0.45f, a.y + ht * 0.76f), ToU32(skin, alpha));
    dl->AddCircleFilled(ImVec2(cx, headY), r, ToU32(skin, alpha), 32);
    // Eyes, and a moustache for some.
    float eyeY = headY - r * 0.05f;
    dl->AddCircleFilled(ImVec2(cx - r * 0.38f, eyeY), r * 0.1f, col(0.1f, 0.1f, 0.1f), 8);
    dl->AddCircleFilled(ImVec2(cx + r * 0.38f, eyeY), r * 0.1f, col(0.1f, 0.1f, 0.1f), 8);
    if ((h >> 5) & 1)
        dl->AddRectFilled(ImVec2(cx - r * 0.4f, headY + r * 0.35f),
                          ImVec2(cx + r * 0.4f, headY + r * 0.5f), col(0.2f, 0.14f, 0.1f),
                          r * 0.1f);
    ImU32 gearCol = ToU32(cap, alpha);
    if (beret) {
        // A beret tilted to one side, with a badge.
        ImVec2 c(cx - r * 0.15f, headY - r * 0.72f);
        for (int i = 0; i < 24; ++i) {
            float t = 2 * 3.14159f * float(i) / 24, ex = std::cos(t) * r * 1.15f,
                  ey = std::sin(t) * r * 0.42f;
            dl->PathLineTo(ImVec2(c.x + ex, c.y + ey + ex * 0.12f));
        }
        dl->PathFillConvex(gearCol);
        dl->AddCircleFilled(ImVec2(cx - r * 0.55f, headY - r * 0.7f), r * 0.14f,
                            col(0.9f, 0.78f, 0.3f), 10);
    } else {
        // A helmet: a half dome over the brow, and its rim.
        dl->PathArcTo(ImVec2(cx, headY - r * 0.2f), r * 1.12f, 3.14159f, 2 * 3.14159f, 24);
        dl->PathFillConvex(gearCol);
        dl->AddRectFilled(ImVec2(cx - r * 1.25f, headY - r * 0.26f),
                          ImVec2(cx + r * 1.25f, headY - r * 0.08f), gearCol, r * 0.08f);
    }
}

}  // namespace

struct UiRenderer::Impl {
    ImFont* regular[2] = {nullptr, nullptr};
    ImFont* bold[2] = {nullptr, nullptr};
    int winW = 1024, winH = 576;
    Xf root;
    UILayout layout;
    UIPointerRouter router;
    PointerInput pointer;
    ObjectId hovered;
    // The GUI's press: where the pointer went down.
    float pressX = -1, pressY = -1;
    const SceneRenderer* scene = nullptr;
    ImDrawList* dl = nullptr;

    ImFont* Pick(float px, bool b) const {
        // Falls back to regular when bold is missing, and to ImGui's own font when neither was
        // loaded. Sizes above 30 take the 56 pixel face, so large text is not blown up from 22.
        ImFont* const* set = b && bold[0] ? bold : regular;
        if (!set[0]) return ImGui::GetFont();
        return px > 30 && set[1] ? set[1] : set[0];
    }

    // A window pixel on the reference screen.
    Vector2 Ref(float x, float y) const {
        const float s = root.scale() > 0 ? root.scale() : 1.0f;
        return {(x - root.m.tx) / s, (y - root.m.ty) / s};
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

// Must run with an ImGui context current and before the font atlas is built. Without the regular
// face the font pointers stay null and Pick uses ImGui's default.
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
    d.root.m.m00 = d.root.m.m11 = s;
    d.root.m.tx = (d.winW - kRefW * s) * 0.5f;
    d.root.m.ty = (d.winH - kRefH * s) * 0.5f;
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
    const Vector2 ref = d.Ref(p.x, p.y);
    const UIHit* top = d.layout.TopAt(ref);
    d.hovered = top && top->kind != UIHitKind::Blocker ? top->object : ObjectId{};
    if (p.pressed) {
        d.pressX = p.x;
        d.pressY = p.y;
    }
    d.router.Handle(d.layout, UIPointerEvent{ref, p.down, p.pressed, p.released});
}

void UiRenderer::DrawText(ImDrawList* dl, float x, float y, float w, float h, std::string_view text,
                          float sizePx, unsigned color, float alignX, float alignY, bool boldFace,
                          bool wrap) {
    if (text.empty() || sizePx < 1) return;
    ImFont* f = impl_->Pick(sizePx, boldFace);
    // The wrap function measures by a factor on the face's own size: 11 pixels with the 22 pixel
    // face is 0.5.
    float sc = sizePx / f->FontSize;
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.data();
    const char* end = s + text.size();
    // Splits at newlines first, then wraps each piece to w. Blank lines are kept as empty pairs
    // and take up height, while a newline at the very end adds no line.
    while (s < end) {
        const char* nl = std::find(s, end, '\n');
        const char* lineEnd = nl;
        if (wrap && w > sizePx) {
            const char* wp = f->CalcWordWrapPositionA(sc, s, nl, w);
            // Takes a step forward even when nothing fits, or the loop would never end.
            if (wp <= s) wp = s + 1;
            lineEnd = std::min(wp, nl);
        }
        const char* drawEnd = lineEnd;
        while (drawEnd > s && drawEnd[-1] == ' ') --drawEnd;
        lines.emplace_back(s, drawEnd);
        s = lineEnd;
        // A newline is consumed and the indentation after it kept. After a wrap the spaces at the
        // break are dropped, so the next line starts flush.
        if (s < end && *s == '\n')
            ++s;
        else
            while (s < nl && *s == ' ') ++s;
    }
    float lineH = sizePx * 1.12f;
    float total = lineH * float(lines.size());
    // Two 20 pixel lines take 44.8, so in a box 100 high with alignY 0.5 the block starts 27.6
    // down. A centred block taller than the box spills evenly over both ends.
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

// Reads the anchor as row times 3 plus column, so the enum's order matters: 5 gives ax 1 and ay
// 0.5, the right end of the middle row.
void Align(TextAnchor a, float& ax, float& ay) {
    int i = int(a);
    ax = (i % 3) * 0.5f;
    ay = (i / 3) * 0.5f;
}

}  // namespace

// One object of a UI tree and its children. `parent` is the parent's rectangle (y up).
static void DrawNode(UiRenderer& ui, UiRenderer::Impl& d, const UINode& n);

void UiRenderer::Draw(const SceneRenderer& scene) {
    Impl& d = *impl_;
    d.scene = &scene;
    d.dl = ImGui::GetBackgroundDrawList();
    d.layout.Build();
    for (const UINode& n : d.layout.nodes()) DrawNode(*this, d, n);
}

static void DrawNode(UiRenderer& ui, UiRenderer::Impl& d, const UINode& n) {
    GameObject* go = n.object;
    const float x = n.x, y = n.y, w = n.w, h = n.h;
    const UIAffine& m = n.xf;
    const Xf xf{d.root.m.Then(m.m00, m.m01, m.m10, m.m11, m.tx, m.ty)};
    ImVec2 c00 = xf(x, y), c01 = xf(x, y + h);
    ImVec2 a = xf(n.a.x, n.a.y), b = xf(n.b.x, n.b.y);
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

    convoy::Button* button = n.button;
    Toggle* toggle = n.toggle;
    Slider* slider = n.slider;
    HoldControl* hold = n.hold;

    // Colour tint of a button's graphic by its state.
    Color tint = Color::white();
    bool pressedHere = d.router.pressed() == go->id() && d.pointer.down;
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
        float alpha = xf.alpha();
        float fill = img->FillAmount();
        if (c.a * alpha > 0.002f && fill > 0) {
            ImU32 col = ToU32(c, alpha);
            // A sprite may carry its caption after a colon ("button:OK"): drawn as part of the
            // graphic, it hides with the image.
            std::string sp = img->sprite, caption;
            if (size_t colon = sp.find(':');
                colon != std::string::npos && sp.rfind("rt:", 0) != 0) {
                caption = sp.substr(colon + 1);
                sp.resize(colon);
            }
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
            } else if (Has(sp, "portrait")) {
                DrawPortrait(dl, a, b, sp, col, alpha);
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
            if (!caption.empty())
                ui.DrawText(dl, a.x, a.y, b.x - a.x, b.y - a.y, caption, h * 0.42f * px,
                            ToU32({1, 1, 1, c.a}, alpha), 0.5f, 0.5f, true);
        }
    }

    if (slider) {
        if (go->transform().childCount() == 0) {
            float cy = (a.y + b.y) * 0.5f, th = std::max(4.0f, (b.y - a.y) * 0.3f);
            float t = slider->NormalizedValue();
            float hx = a.x + (b.x - a.x) * t;
            float al = xf.alpha();  // a read-only slider is a bar: drawn as bright as any
            dl->AddRectFilled(ImVec2(a.x, cy - th / 2), ImVec2(b.x, cy + th / 2),
                              ToU32({0, 0, 0, 0.45f}, al), th / 2);
            dl->AddRectFilled(ImVec2(a.x, cy - th / 2), ImVec2(hx, cy + th / 2),
                              ToU32({0.25f, 0.65f, 1, 1}, al), th / 2);
            dl->AddCircleFilled(ImVec2(hx, cy), (b.y - a.y) * 0.45f,
                                ToU32(pressedHere ? Color(0.8f, 0.8f, 0.8f) : Color::white(), al),
                                24);
        }
    }
    if (toggle) {
        // A toggle without a graphic of its own below it (its background may be on itself) draws
        // the box and, when on, the tick.
        bool drawsOwn = false;
        for (Transform* child : go->transform().children())
            drawsOwn = drawsOwn || child->gameObject().GetComponentInChildren<Image>();
        if (!drawsOwn) {
            float side = std::min(b.y - a.y, 30.0f * px);
            ImVec2 ba(a.x, (a.y + b.y - side) * 0.5f), bb(a.x + side, (a.y + b.y + side) * 0.5f);
            dl->AddRectFilled(
                ba, bb,
                ToU32(Color(0.95f * tint.r, 0.95f * tint.g, 0.95f * tint.b, tint.a), xf.alpha()),
                4 * px);
            if (toggle->isOn) {
                ImVec2 p1(ba.x + side * 0.2f, ba.y + side * 0.52f),
                    p2(ba.x + side * 0.42f, ba.y + side * 0.75f),
                    p3(ba.x + side * 0.8f, ba.y + side * 0.25f);
                ImU32 tick = ToU32({0.1f, 0.55f, 0.2f, 1}, xf.alpha());
                dl->AddLine(p1, p2, tick, side * 0.14f);
                dl->AddLine(p2, p3, tick, side * 0.14f);
            }
        }
    }

    if (auto* text = go->GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
        float ax, ay;
        Align(text->alignment, ax, ay);
        ui.DrawText(dl, a.x, a.y, b.x - a.x, b.y - a.y, text->text, float(text->fontSize) * px,
                    ToU32(text->color, xf.alpha()), ax, ay, text->bold);
    }
}

// Uses the foreground list and an opaque cover over the whole window, bars included, so the scene
// and the canvases do not show through. Size and scale come from the last SetWindowSize.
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
    // Goes straight to the background list that Draw uses, so a call made after Draw lands on top
    // of the canvases. An alignment not tested here falls to the left or the top.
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
    // The shift of 4 reference pixels leaves a margin above the text, which sits at the top
    // centre.
    DrawText(ImGui::GetBackgroundDrawList(), a.x, a.y + 4 * d.root.scale(), b.x - a.x, b.y - a.y,
             text, float(fontSize) * d.root.scale(), ToU32(color), 0.5f, 0.0f, false);
}

void UiRenderer::DrawTexture(const Rect& r, std::string_view texture, const Color& tint) {
    Impl& d = *impl_;
    unsigned tex = d.scene ? d.scene->Texture(std::string(texture)) : 0;
    if (!tex) return;
    ImVec2 a = d.root(r.x, r.y), b = d.root(r.x + r.width, r.y + r.height);
    // Offscreen pictures are stored bottom row first.
    ImGui::GetBackgroundDrawList()->AddImage(
        reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), a, b, ImVec2(0, 1), ImVec2(1, 0),
        ToU32(tint));
}

// Keeps no state per button: it compares the pointer and the stored press point with r.
// HandlePointer must run first in the frame, and r has to stay put between press and release for
// the click to count.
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
    // True for the frame of the release, and only when the press began inside too.
    return d.pointer.released && over && inside(d.pressX, d.pressY);
}

}  // namespace convoy
