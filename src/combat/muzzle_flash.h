#pragma once
// Flash switches on a weapon, called from scene or animation events: MuzzleFlash switches the
// renderer of its muzzle on (the muzzle's own animation hides it again); ShootingParticle switches
// the renderer of its shot flash on when a bullet is fired and off when not.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class MuzzleFlash : public Behaviour {
  public:
    ObjectRef muzzle;
    void MuzzleCall();
};

class ShootingParticle : public Behaviour {
  public:
    ObjectRef flash;
    void BulletFired();
    void BulletNotFired();
};

}  // namespace convoy
