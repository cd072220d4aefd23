#pragma once
// Small trigger and collider switches of the combat scenes' props.
//
// ShowEquipButton shows its equip button while the player stands in its volume.
// MakeLogsPickable switches a log between being carried (MakeLogPickable: its box colliders on,
// sphere colliders off) and rolling loose (MakeLogMovable: its sphere colliders on, every box
// collider off but the last, which stays as it was).
// DestroyObjectCollision removes the object named "Van" that enters its volume, once: its own
// collider goes off with it.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Collider;

class ShowEquipButton : public Behaviour {
  public:
    ObjectRef EquipRightButton;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

class MakeLogsPickable : public Behaviour {
  public:
    void MakeLogPickable();
    void MakeLogMovable();
};

class DestroyObjectCollision : public Behaviour {
  public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace convoy
