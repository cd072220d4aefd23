#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/transcript.h"

CONVOY_ENUM(convoy::AnimatorParameterType, "Float", "Int", "Bool", "Trigger");

namespace convoy {

namespace {
const char* ParamTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

// Returns at once while the sizes agree. When the number of parameters has changed, all values go
// back to their defaults, even those already set, but a chosen state is kept.
void Animator::Init() {
    if (initialised_ && values_.size() == parameters.size()) return;
    initialised_ = true;
    values_.resize(parameters.size());
    // A trigger starts unset even if its defaultBool is true.
    for (size_t i = 0; i < parameters.size(); ++i)
        values_[i] = {parameters[i].defaultFloat, parameters[i].defaultInt,
                      parameters[i].type == AnimatorParameterType::Trigger
                          ? false
                          : parameters[i].defaultBool};
    if (current_.empty() && !states.empty()) current_ = states.front();
}

void Animator::Awake() {
    Init();
}

// Name and type must both match, so SetTrigger on a Bool parameter is a miss. The pointer leads
// into values_ and may dangle once Init resizes it, so callers write through it at once.
Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType type,
                                const char* op) {
    Init();
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name && parameters[i].type == type) return &values_[i];
    std::string key = std::string(op) + "/" + name;
    // Keyed by operation and name: SetBool and SetFloat on a missing "Open" give SetBool/Open and
    // SetFloat/Open, and one warning each.
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": no " + ParamTypeName(type) +
                          " parameter \"" + name + "\" (" + op + ")");
    }
    return nullptr;
}

// Being const, it cannot run Init, so it also stops at the end of values_. Until Init has run,
// getters give false or 0, not the declared defaults.
const Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType type) const {
    for (size_t i = 0; i < parameters.size() && i < values_.size(); ++i)
        if (parameters[i].name == name && parameters[i].type == type) return &values_[i];
    return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
    history_.push_back({"SetBool", name, value ? "true" : "false"});
    if (Value* v = Find(name, AnimatorParameterType::Bool, "SetBool")) v->b = value;
}
void Animator::SetFloat(const std::string& name, float value) {
    history_.push_back({"SetFloat", name, Transcript::Number(value)});
    if (Value* v = Find(name, AnimatorParameterType::Float, "SetFloat")) v->f = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    history_.push_back({"SetInteger", name, std::to_string(value)});
    if (Value* v = Find(name, AnimatorParameterType::Int, "SetInteger")) v->i = value;
}
void Animator::SetTrigger(const std::string& name) {
    history_.push_back({"SetTrigger", name, ""});
    if (Value* v = Find(name, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    history_.push_back({"ResetTrigger", name, ""});
    if (Value* v = Find(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}
bool Animator::GetBool(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Bool);
    return v ? v->b : false;
}
float Animator::GetFloat(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Int);
    return v ? v->i : 0;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Trigger);
    return v ? v->b : false;
}
bool Animator::GetBoolIfParameter(const std::string& name, bool& value) const {
    bool has = false;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name != name) continue;
        has = true;
        if (parameters[i].type == AnimatorParameterType::Bool && i < values_.size()) {
            value = values_[i].b;
            return true;
        }
    }
    value = false;
    return has;
}

bool Animator::HasParameter(const std::string& name) const {
    return std::any_of(parameters.begin(), parameters.end(),
                       [&](const AnimatorParameter& p) { return p.name == name; });
}

void Animator::Play(const std::string& state) {
    Init();
    // Recorded before the check, so the history also holds requests for unknown states.
    history_.push_back({"Play", state, ""});
    // With no states listed, any name is accepted. A rejected name returns here with the triggers
    // still pending.
    if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
        Debug::LogWarning("Animator on \"" + gameObject().Path() + "\": no state \"" + state +
                          "\"");
        return;
    }
    current_ = state;
    // Clears every trigger, even when the state asked for is already current. Init has made
    // values_ as long as parameters, so the index is in range.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].type == AnimatorParameterType::Trigger) values_[i].b = false;
}

CONVOY_COMPONENT(Animator) {
    t.field("parameters", &Animator::parameters,
            "the parameters: [{name, type: Float|Int|Bool|Trigger, default...}]");
    t.field("states", &Animator::states, "the states it can play; the first is where it starts");
    t.field("speed", &Animator::speed, "playback speed of its states");
    t.field("applyRootMotion", &Animator::applyRootMotion, "the animation moves the object");
    t.op("Play", &Animator::Play, "switches to a state by name at once");
    t.op("SetTrigger", &Animator::SetTrigger, "sets a trigger parameter by name");
    t.op("ResetTrigger", &Animator::ResetTrigger, "clears a trigger parameter by name");
}

}  // namespace convoy
