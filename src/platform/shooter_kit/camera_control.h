#pragma once
// The main camera's controller on foot: after everything has moved (LateUpdate) it sits at the
// eyes of `playerObj`'s FPSPlayer, placed between the player's last two physics positions so the
// view glides at any frame rate, and looks where the player looks (recoil included). On top come
// a head bob while walking, a dip on landing, the zoom of the weapon in hand (fieldOfView eases
// to it) and, once the player is dead, a fall to the ground. The weapons camera, when it is a
// child of this one, keeps its field of view (the weapons do not zoom with the world).
//
// Game code finds the player through it: the player object of the main camera's controller.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class FPSPlayer;
class Camera;

class CameraControl : public Behaviour {
  public:
    ObjectRef playerObj;
    float fieldOfView = 65.0f;
    float bobHeight = 0.045f;
    float bobSway = 0.03f;
    float zoomSpeed = 10.0f;

    // Set by the weapons each frame: the field of view wanted now (0: the normal one).
    float zoomFov = 0;

    FPSPlayer* player() const;
    // The camera controller of the main camera, else the first active one.
    static CameraControl* Main();

    void Awake() override;
    void LateUpdate() override;

  private:
    Camera* camera_ = nullptr;
    float fov_ = 0;
    float deadTime_ = 0;
};

}  // namespace convoy
