#pragma once
// Cameras: each enabled camera draws the objects whose layer is in its culling mask, in order of
// depth (lower first, later ones on top), into its viewport rectangle of the window or into a
// named render texture. An Image whose sprite is "rt:<targetTexture>" shows that texture in the
// UI (a minimap).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/graphics/layer_set.h"
#include "platform/graphics/matrix.h"
#include "platform/graphics/rect.h"

namespace convoy {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
  public:
    float depth = 0;
    LayerSet cullingMask;
    float fieldOfView = 60;
    bool orthographic = false;
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};  // normalised viewport, origin bottom-left
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    std::string targetTexture;
    int targetWidth = 256;
    int targetHeight = 256;

    // The first enabled camera tagged "MainCamera" (active objects), else nullptr.
    static Camera* main();
    // Enabled cameras on active objects, lowest depth first (ties in scene order).
    static std::vector<Camera*> allCameras();

    // Aspect ratio (width / height) of what this camera draws into.
    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // Viewport point: x, y in 0..1 of the camera's rect (origin bottom-left), z the distance in
    // front of the camera (negative behind it).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // Screen point in window pixels (origin bottom-left), z as above.
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    // The window size every screen-space calculation uses (the window sets it; headless it is
    // the reference 1024 x 576).
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();
};

}  // namespace convoy

CONVOY_ENUM(convoy::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");
