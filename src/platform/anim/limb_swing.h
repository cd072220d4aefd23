#pragma once
// A walking motion for a character's limb: the object swings about its own pivot (its local
// origin: a hip or a shoulder) while the character walks, and eases back to its rest pose when
// it stops. "Walking" is the bool parameter `parameter` of the Animator on the character (the
// nearest one up the hierarchy); a character without such a parameter walks while it moves.
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace convoy {

class Animator;

class LimbSwing : public Behaviour {
  public:
    std::string parameter = "Walk";
    float amplitude = 30;
    float frequency = 1.6f;
    float phase = 0;        // degrees: legs and arms opposite each other
    Vector3 axis{1, 0, 0};  // local swing axis
    float bob = 0;

    void Awake() override;
    void Update() override;

    // The current swing (0 at rest .. 1 fully walking), for tests.
    float weight() const { return weight_; }
    bool Walking();

  private:
    Quaternion rest_;
    Vector3 restPos_;
    Vector3 lastRoot_;
    bool hasLast_ = false;
    float cycle_ = 0;
    float weight_ = 0;
    bool atRest_ = true;      // the rest pose is what the transform holds
    Ref<Animator> animator_;  // the character's, once found up the hierarchy
};

}  // namespace convoy
