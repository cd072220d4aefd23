#pragma once
// The driving camera. After every frame's updates it trails `target` `distance` metres behind
// and `height` metres above it, swinging after the target's heading (plus `angle`: 0 behind,
// 180 in front looking back) by the fraction rotationDamping x frame time of what is left, the
// short way round, and easing its height by heightDamping x frame time; it looks down at
// `viewAngle`. With `cameraMove` on, the look axis "Mouse X" turns it too.
//
// CameraShake jitters a camera point while its shakeDuration runs out; miniCameraScript keeps
// the minimap camera above its target at its own height.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class SmoothFollow : public Behaviour {
  public:
    Ref<Transform> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;
    float angle = 0;
    float viewAngle = 24;
    float rotateSensitivity = 1;
    bool cameraMove = false;

    void Update() override;
    void LateUpdate() override;
    // Look input on: damping 9.1; off: damping 0 (the heading stops following the target).
    void SetCameraMove(bool camMove);
    // One follow step over `dt` seconds (LateUpdate uses the frame time).
    void Follow(float dt);
};

class CameraShake : public Behaviour {
  public:
    Ref<Transform> camTransform;
    float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    Vector3 originalPos;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

class miniCameraScript : public Behaviour {
  public:
    Ref<Transform> MiniMapTarget;
    void LateUpdate() override;
};

}  // namespace convoy
