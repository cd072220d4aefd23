#pragma once
// What steers a ThirdPersonCharacter on the same object:
//
// ThirdPersonUserControl — the player: the "Horizontal" and "Vertical" axes (keys, left stick)
// move it relative to where the main camera looks (flattened onto the ground), so that "up" is
// always away from the camera; Left Shift held runs. With no main camera the axes are the
// world's x and z.
//
// AICharacterControl — the AI follow-control: walks the character's NavMeshAgent to `target`,
// following the target as it moves (a new destination once it has moved by a quarter of a
// metre), and stands still when there is no target or the agent has arrived.
//
// SetCharacterAwake — what an activation volume or a crowd's level of detail does to a character
// out of the player's reach: its animator, navigation agent, third-person character, AI
// follow-control and swinging limbs off (it stands frozen where it is, costing nothing a step), or
// all of them on again. Its body is the caller's to set. `quietly` only sets their switches (no
// OnEnable or OnDisable runs): for a character being switched off, which is to wake as it
// is switched on again.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class ThirdPersonCharacter;
class NavMeshAgent;

void SetCharacterAwake(GameObject& character, bool awake, bool quietly = false);

class ThirdPersonUserControl : public Behaviour {
  public:
    bool alwaysRun = false;

    void FixedUpdate() override;
    void OnDisable() override;
};

class AICharacterControl : public Behaviour {
  public:
    Ref<Transform> target;

    void SetTarget(const Ref<Transform>& t) { target = t; }
    void SetTargetObject(GameObject* object);

    void Update() override;
    void OnDisable() override;

  private:
    Vector3 sentTo_;
    bool sent_ = false;
    Transform* sentFor_ = nullptr;
};

}  // namespace convoy
