#pragma once
// Two small camera shots of the cut-scenes.
//  - CreateCameraAnim pins its object to one fixed pose: at start a half turn about the vertical
//    at (0.18, 0.65, 8.13) in the world, and from then on, every physics step, the same rotation
//    and position relative to its parent (it stays put on whatever it rides on).
//  - IntroVideoCameraScript glides its object to (123, 39, 50): each physics step it eases that
//    way by the step's length in seconds. Every step it is there it writes "done" to the log; the
//    first time, it toggles the FadeInFadeOut panel and sets FirstAnim.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class CreateCameraAnim : public Behaviour {
  public:
    bool display = false;
    Vector3 CameraPos;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;

    static Quaternion Pose();
    static constexpr Vector3 kPosition{0.18f, 0.65f, 8.13f};
};

class IntroVideoCameraScript : public Behaviour {
  public:
    bool FirstAnim = false;
    bool SecondAnim = false;
    bool ThirdAnim = false;
    ObjectRef FadeInFadeOut;

    static constexpr Vector3 kTarget{123, 39, 50};

    void FixedUpdate() override;
};

}  // namespace convoy
