#include "effects/extras.h"

#include "platform/anim/animator.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(Anim_Walk) {
    t.field("anim", &Anim_Walk::anim, "the animation state played when it starts");
    t.op("Walk_Free", &Anim_Walk::Walk_Free,
         "after the given seconds sets the flag \"welding\", 9 s later \"death\"");
}

CONVOY_COMPONENT(Anim_Welding) {
    t.field("anim", &Anim_Welding::anim, "the animation state played when it starts");
    t.field("anim2", &Anim_Welding::anim2, "the state it changes to after its delay");
    t.op("Walk_Free", &Anim_Welding::Walk_Free, "after the given seconds plays anim2");
}

CONVOY_COMPONENT(AnimationInStart) {
    t.field("anim", &AnimationInStart::anim, "its own animator (found when created)");
    t.op("SetScaredAnimation", &AnimationInStart::SetScaredAnimation,
         "sets the animator flag \"isScared\"");
}

CONVOY_COMPONENT(ExtrasScript) {
    t.field("walkingStart", &ExtrasScript::walkingStart, "flag \"Walking\" at start");
    t.field("runningStart", &ExtrasScript::runningStart, "flag \"Running\" at start");
    t.field("explainingTalkStart", &ExtrasScript::explainingTalkStart,
            "flag \"TalkingExplaining\" at start");
    t.field("questionTalkStart", &ExtrasScript::questionTalkStart,
            "flag \"TalkingQuestion\" at start");
    t.field("pointTalkStart", &ExtrasScript::pointTalkStart, "flag \"TalkingPointing\" at start");
    t.field("sittingStart", &ExtrasScript::sittingStart, "flag \"Sitting\" at start");
    t.field("scoldingStart", &ExtrasScript::scoldingStart, "flag \"Scolding\" at start");
    t.field("animator", &ExtrasScript::animator, "its own animator (found at start)");
    t.op("SetAnimState", &ExtrasScript::SetAnimState,
         "turns every bool flag of the animator off and the named one on");
}

namespace {
Animator* Own(Component& c) {
    Animator* a = c.GetComponent<Animator>();
    if (!a) Debug::Log("Animator not set");
    return a;
}
}  // namespace

void Anim_Walk::Start() {
    if (Animator* a = Own(*this)) a->Play(anim);
    StartCoroutine("Walk_Free", Data(kDelay));
}

Routine Anim_Walk::Walk_Free(float delay) {
    co_await Wait(double(delay));
    if (Animator* a = GetComponent<Animator>()) a->SetBool("welding", true);
    co_await Wait(kUntilDeath);
    if (Animator* a = GetComponent<Animator>()) a->SetBool("death", true);
}

void Anim_Welding::Start() {
    if (Animator* a = Own(*this)) a->Play(anim);
    StartCoroutine("Walk_Free", Data(kDelay));
}

Routine Anim_Welding::Walk_Free(float delay) {
    co_await Wait(double(delay));
    if (Animator* a = GetComponent<Animator>()) a->Play(anim2);
}

void AnimationInStart::Awake() {
    anim = GetComponent<Animator>();
    SetScaredAnimation(true);
}

void AnimationInStart::SetScaredAnimation(bool val) {
    if (Animator* a = anim.get()) a->SetBool("isScared", val);
}

void ExtrasScript::Start() {
    animator = GetComponent<Animator>();
    Animator* a = animator.get();
    if (!a) {
        Debug::Log("Animator not set");
        return;
    }
    a->SetBool("Walking", walkingStart);
    a->SetBool("Running", runningStart);
    a->SetBool("TalkingExplaining", explainingTalkStart);
    a->SetBool("TalkingQuestion", questionTalkStart);
    a->SetBool("TalkingPointing", pointTalkStart);
    a->SetBool("Sitting", sittingStart);
    a->SetBool("Scolding", scoldingStart);
}

void ExtrasScript::SetAnimState(std::string parameterName) {
    Animator* a = animator.get();
    if (!a) {
        a = GetComponent<Animator>();
        animator = a;
    }
    if (!a) {
        Debug::Log("Animator not set");
        return;
    }
    for (const AnimatorParameter& p : a->parameters)
        if (p.type == AnimatorParameterType::Bool) a->SetBool(p.name, false);
    if (a->HasParameter(parameterName))
        a->SetBool(parameterName, true);
    else
        Debug::Log("You entered a parameter name that doesnt exist");
}

}  // namespace convoy
