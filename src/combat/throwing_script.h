#pragma once
// A hand-held object that can be thrown (a grenade, a rock). Scene events aim (SetCastingImage
// shows the aim), ask for the throw animation (SetThrowButton(true) queues the clip "Fire" on
// the next frame) and release the object (Throw, usually from the clip): a copy of
// throwObjectTemplate leaves objectStartPosition pushed by (objectTargetPosition -
// objectStartPosition) x throwForce, as a force over one physics step. The object in the hand
// disappears while the copy flies; the copy's collider comes on 0.1 s after release (so that it
// does not hit the thrower) and the hand holds a new one 1.1 s after release.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Animation;
class Image;
class Transform;

class ThrowingScript : public Behaviour {
  public:
    Ref<Image> aimImage;
    ObjectRef objectInHand;
    ObjectRef throwObjectTemplate;
    Ref<Transform> objectStartPosition;
    Ref<Transform> objectTargetPosition;
    float throwForce = 10;
    bool isThrowing = false;
    Ref<Animation> anim;

    static constexpr double kColliderDelay = 0.1;
    static constexpr double kHandEmpty = 1.0;

    void Start() override;
    void Update() override;
    void SetThrowButton(bool val);
    void SetCastingImage();
    void Throw();
    Routine WaitALittle(ObjectRef objectThrown);
};

}  // namespace convoy
