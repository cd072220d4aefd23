#pragma once
// Objects that come and go with this one: each of Objects is switched on when this object
// becomes active and off when it goes. The career's HUD brings the shared driving HUD of a scene
// it shares (gauges and pedals) along with its own read-outs and steering controls.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class ActivationMirror : public Behaviour {
  public:
    std::vector<ObjectRef> Objects;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Set(bool on);
};

}  // namespace convoy
