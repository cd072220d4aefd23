#pragma once
// An explosive charge the player plants on a target. The player's use press ("PickUpItem")
// plants it: the charge shows and the scene's Planted_Events run (the objective, the timer, the
// detonator). Explode (a scene event) sets it off 2 s later: the explosion sound, the target's
// animator trigger "Blowup", the kit's explosion at the charge (damage and push about it), and
// the charge is gone. Detonating a charge that was never planted still blows the target up.
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Transform;
class WeaponEffects;

class C4Plant : public Behaviour {
  public:
    ObjectRef C4;
    std::string pickupSound;
    std::string explosionSound;
    ObjectRef ObjectToBlowUp;
    CallbackList Planted_Events;
    Ref<Transform> myTransform;
    Ref<WeaponEffects> WeaponEffectsComponent;

    static constexpr double kFuse = 2;

    void Start() override;
    void PickUpItem();
    void Explode();
    Routine ActuallyExplode();
};

}  // namespace convoy
