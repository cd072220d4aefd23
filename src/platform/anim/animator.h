#pragma once
// The animator: named parameters (bool, float, int, trigger) that drive a model's animation
// states, and the state it plays. The parameter list is set in the scene; setting or reading a
// parameter the list lacks logs one line (per name) and does nothing (reads its type's default).
// A trigger stays set until a state change takes it (Play) or ResetTrigger. Every call is kept in
// `history` so tests can see what the game asked of it.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace convoy {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    template <class B>
    static void Describe(B& t) {
        t.field("name", &AnimatorParameter::name, "the parameter's name");
        t.field("type", &AnimatorParameter::type, "Float, Int, Bool or Trigger");
        t.field("defaultFloat", &AnimatorParameter::defaultFloat, "starting value of a Float");
        t.field("defaultInt", &AnimatorParameter::defaultInt, "starting value of an Int");
        t.field("defaultBool", &AnimatorParameter::defaultBool, "starting value of a Bool");
    }
};

class Animator : public Behaviour {
  public:
    std::vector<AnimatorParameter> parameters;
    std::vector<std::string> states;
    float speed = 1.0f;
    bool applyRootMotion = false;

    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;
    // HasParameter and GetBool in one look (for what asks both every frame): false without the
    // parameter, otherwise true with GetBool's answer in `value`.
    bool GetBoolIfParameter(const std::string& name, bool& value) const;

    // Switches to a state at once (takes pending triggers). An unknown state logs and is ignored
    // when `states` is not empty.
    void Play(const std::string& state);
    // The state it plays: the last one played, else the entry state.
    const std::string& currentState() const {
        return current_.empty() && !states.empty() ? states.front() : current_;
    }

    struct Call {
        std::string op, name, value;
        bool operator==(const Call&) const = default;
    };
    const std::vector<Call>& history() const { return history_; }

    void Awake() override;

  private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Value* Find(const std::string& name, AnimatorParameterType type, const char* op);
    const Value* Find(const std::string& name, AnimatorParameterType type) const;
    void Init();
    std::vector<Value> values_;
    bool initialised_ = false;
    std::string current_;
    std::vector<Call> history_;
    std::vector<std::string> warned_;
};

}  // namespace convoy
