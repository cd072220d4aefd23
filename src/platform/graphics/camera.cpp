#include "platform/graphics/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

void Rect::Describe(StructBuilder<Rect>& t) {
    t.field("x", &Rect::x, "left edge (viewports: 0..1 of the window from the left)");
    t.field("y", &Rect::y, "bottom edge for viewports (0..1 from the bottom); top edge on the GUI");
    t.field("width", &Rect::width, "width, in the same units");
    t.field("height", &Rect::height, "height, in the same units");
}

namespace codec {
// Accepts a mask number, a list of layer names or a map with the single key "except". The result
// is written only on success, so a failed read leaves out as it was.
bool ReadLayerSet(const Data& d, LayerSet& out, ReadContext& ctx) {
    auto names = [&](const Data& list, int& bits) {
        if (!list.IsList())
            return ctx.Fail("expected a list of layer names, got " + std::string(list.TypeName()));
        // An empty list gives 0, no layers; under "except" it is inverted to all bits set.
        bits = 0;
        for (const Data& n : list.items()) {
            int l = n.IsString() ? LayerMask::NameToLayer(n.AsString()) : -1;
            if (l < 0) return ctx.Fail("unknown layer " + n.Describe());
            // Layers 0 and 3 give 1 | 8 = 9, and repeated names change nothing.
            bits |= 1 << l;
        }
        return true;
    };
    if (d.IsNumber()) {
        if (!d.IsIntegral()) return ctx.Fail("a layer mask is a whole number, got " + d.Describe());
        out.bits = d.AsInt();
        return true;
    }
    int bits = 0;
    if (d.IsList()) {
        if (!names(d, bits)) return false;
        out.bits = bits;
        return true;
    }
    // The size check refuses a map with further keys, so a misspelt or extra key is reported
    // instead of ignored.
    if (d.IsMap() && d.size() == 1 && d.Find("except")) {
        if (!names(*d.Find("except"), bits)) return false;
        out.bits = ~bits;
        return true;
    }
    return ctx.Fail(
        "expected a layer mask: a number, a list of layer names or {\"except\": [names]}, got " +
        d.Describe());
}
}  // namespace codec

CONVOY_COMPONENT(Camera) {
    t.field("depth", &Camera::depth, "drawing order: lower depth draws first, higher on top");
    t.field("cullingMask", &Camera::cullingMask,
            "layers this camera draws: mask number, list of layer names, or {\"except\": [names]}");
    t.field("fieldOfView", &Camera::fieldOfView, "vertical field of view in degrees");
    t.field("orthographic", &Camera::orthographic, "parallel projection (maps, minimaps)");
    t.field("orthographicSize", &Camera::orthographicSize,
            "half the view height in world units when orthographic");
    t.field("nearClipPlane", &Camera::nearClipPlane, "nearest distance drawn");
    t.field("farClipPlane", &Camera::farClipPlane, "farthest distance drawn");
    t.field("rect", &Camera::rect,
            "viewport {x, y, width, height} in 0..1 of the window, origin bottom-left");
    t.field("clearFlags", &Camera::clearFlags,
            "Skybox, SolidColor (backgroundColor), Depth (draw over) or Nothing");
    t.field("backgroundColor", &Camera::backgroundColor, "clear colour for SolidColor");
    t.field("targetTexture", &Camera::targetTexture,
            "render-texture name; an Image with sprite \"rt:<name>\" shows it; empty draws to the "
            "window");
    t.field("targetWidth", &Camera::targetWidth, "render-texture width in pixels");
    t.field("targetHeight", &Camera::targetHeight, "render-texture height in pixels");
}

namespace {
int gScreenW = 1024, gScreenH = 576;
}

void Camera::SetScreenSize(int width, int height) {
    // At least one pixel each way, so sizes derived from the window never start from zero or a
    // negative number.
    gScreenW = std::max(1, width);
    gScreenH = std::max(1, height);
}
int Camera::screenWidth() {
    return gScreenW;
}
int Camera::screenHeight() {
    return gScreenH;
}

namespace {
// The scene's cameras, kept between calls: asked for many times a frame (the traffic's looks at
// the player, the HUD, the renderer), where a search walks every object each time.
SceneComponents<Camera> gCameras;
}  // namespace

Camera* Camera::main() {
    for (const Ref<Camera>& r : gCameras.Get())
        if (Camera* c = r.get();
            c && c->enabled() && c->gameObject().activeInHierarchy() && c->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : gCameras.Get())
        if (Camera* c = r.get(); c && c->enabled() && c->gameObject().activeInHierarchy())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

// A render texture uses its own size and ignores rect. For the window, a rect of half the width at
// 1024 x 576 gives 512 / 576, about 0.89. An empty rect falls back to 1, which avoids a division
// by zero.
float Camera::aspect() const {
    if (!targetTexture.empty())
        return float(std::max(1, targetWidth)) / float(std::max(1, targetHeight));
    float w = rect.width * float(gScreenW), h = rect.height * float(gScreenH);
    return h > 0 && w > 0 ? w / h : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Scale is left at one on purpose: a scaled camera or parent must not stretch the view.
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    // Keeps the near plane above zero and the far plane beyond it. With near 0.3 and far 0.1, the
    // far plane becomes 0.301.
    float n = std::max(1e-3f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    return orthographic
               ? Matrix4x4::Orthographic(std::max(1e-3f, orthographicSize), aspect(), n, f)
               : Matrix4x4::Perspective(Mathf::Clamp(fieldOfView, 1.0f, 179.0f), aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector3 ndc = projectionMatrix().MultiplyPoint(v);
    // Dividing by a negative depth mirrors x and y, so without this a point behind and to the
    // right would appear on the left. Callers still need z to tell that it is behind.
    if (!orthographic && v.z < 0) ndc = {-ndc.x, -ndc.y, ndc.z};  // behind: keep the side it is on
    // Moves -1..1 to 0..1, so the centre of the view lands on 0.5. Points outside the view are not
    // clamped.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, v.z};
}

// With rect x 0.5 and width 0.5 in a 1024-pixel window, the view's centre falls at (0.5 + 0.5 *
// 0.5) * 1024 = 768.
Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 vp = WorldToViewportPoint(world);
    return {(rect.x + vp.x * rect.width) * float(gScreenW),
            (rect.y + vp.y * rect.height) * float(gScreenH), vp.z};
}

}  // namespace convoy
