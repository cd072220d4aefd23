#pragma once
// Scripted animation for the extras who make a level look inhabited.
//
// Anim_Walk — plays `anim` when it starts; Walk_Free(4.5): after that many seconds sets the
// animator flag "welding", 9 s later "death".
// Anim_Welding — plays `anim` when it starts; Walk_Free(3.0): after that many seconds plays
// `anim2`. (Walk_Free waits the fractional seconds it is given.)
// AnimationInStart — a frightened pose: sets "isScared" on its own animator when created;
// SetScaredAnimation changes it.
// ExtrasScript — sets seven animator flags from its fields when it starts; SetAnimState(name)
// turns every bool flag of the animator off and that one on.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Animator;

class Anim_Walk : public Behaviour {
  public:
    std::string anim;

    static constexpr float kDelay = 4.5f;
    static constexpr double kUntilDeath = 9.0;

    void Start() override;
    Routine Walk_Free(float delay);
};

class Anim_Welding : public Behaviour {
  public:
    std::string anim;
    std::string anim2;

    static constexpr float kDelay = 3.0f;

    void Start() override;
    Routine Walk_Free(float delay);
};

class AnimationInStart : public Behaviour {
  public:
    Ref<Animator> anim;

    void Awake() override;
    void SetScaredAnimation(bool val);
};

class ExtrasScript : public Behaviour {
  public:
    bool walkingStart = false;
    bool runningStart = false;
    bool explainingTalkStart = false;
    bool questionTalkStart = false;
    bool pointTalkStart = false;
    bool sittingStart = false;
    bool scoldingStart = false;
    Ref<Animator> animator;

    void Start() override;
    void SetAnimState(std::string parameterName);
};

}  // namespace convoy
