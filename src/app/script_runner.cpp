#include "app/script_runner.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/script_hooks.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

using nlohmann::json;

namespace {

Data ToData(const json& j) {
    switch (j.type()) {
        case json::value_t::boolean:
            return Data(j.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return Data(j.get<int64_t>());
        case json::value_t::number_float:
            return Data(j.get<double>());
        case json::value_t::string:
            return Data(j.get<std::string>());
        case json::value_t::array: {
            Data d = Data::List();
            for (auto& x : j) d.Push(ToData(x));
            return d;
        }
        case json::value_t::object: {
            Data d = Data::Map();
            for (auto& [k, v] : j.items()) d.Set(k, ToData(v));
            return d;
        }
        default:
            return Data();
    }
}

// A filter's written value: a number, true/false, or text (quotes optional).
Data FilterValue(const std::string& v) {
    if (v == "true") return Data(true);
    if (v == "false") return Data(false);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return Data(v.substr(1, v.size() - 2));
    char* end = nullptr;
    double n = std::strtod(v.c_str(), &end);
    if (!v.empty() && end && *end == 0) return n == std::floor(n) ? Data(int64_t(n)) : Data(n);
    return Data(v);
}

bool Same(const Data& have, const Data& want) {
    if (have.IsNumber() && want.IsNumber()) return have.AsNumber() == want.AsNumber();
    if (have.IsNumber() && want.IsString())
        return Transcript::Number(have.AsNumber()) == want.AsString();
    if (have.IsBool() && want.IsBool()) return have.AsBool() == want.AsBool();
    if (have.IsString() && want.IsString()) return have.AsString() == want.AsString();
    if (have.IsString() && want.IsNumber())
        return have.AsString() == Transcript::Number(want.AsNumber());
    return have == want;
}

bool SameJson(const json& have, const json& want) {
    if (have.is_number() && want.is_number()) return have.get<double>() == want.get<double>();
    if (have.is_number() && want.is_string())
        return Transcript::Number(have.get<double>()) == want.get<std::string>();
    if (have.is_string() && want.is_number())
        return have.get<std::string>() == Transcript::Number(want.get<double>());
    return have == want;
}

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

}  // namespace

// ---- selectors -------------------------------------------------------------------------------

bool Selector::Parse(const std::string& text, Selector* out, std::string* error) {
    Selector s;
    s.text = text;
    if (text.empty()) {
        *error = "an empty selector";
        return false;
    }
    if (text[0] != '@') {
        s.path = text;
        *out = std::move(s);
        return true;
    }
    size_t bracket = text.find('[');
    s.type = text.substr(1, bracket == std::string::npos ? std::string::npos : bracket - 1);
    const TypeInfo* type = Registry::Find(s.type);
    if (!type) {
        *error = "selector " + text + ": no component type " + s.type;
        return false;
    }
    size_t at = bracket;
    while (at != std::string::npos && at < text.size()) {
        if (text[at] != '[') {
            *error = "selector " + text + ": expected [FIELD=VALUE] after the type";
            return false;
        }
        size_t close = text.find(']', at);
        if (close == std::string::npos) {
            *error = "selector " + text + ": a filter is not closed with ]";
            return false;
        }
        std::stringstream inner(text.substr(at + 1, close - at - 1));
        for (std::string part; std::getline(inner, part, ',');) {
            size_t eq = part.find('=');
            std::string field = Trim(part.substr(0, eq));
            if (eq == std::string::npos || field.empty()) {
                *error = "selector " + text + ": a filter is FIELD=VALUE";
                return false;
            }
            if (!type->Field(field)) {
                *error = "selector " + text + ": " + s.type + " has no field " + field;
                return false;
            }
            s.filters.emplace_back(field, FilterValue(Trim(part.substr(eq + 1))));
        }
        at = close + 1;
    }
    *out = std::move(s);
    return true;
}

GameObject* Selector::Resolve() const {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (!type.empty()) {
        for (GameObject* go : e->LiveObjects()) {
            if (go->destroyed() || go->isAsset() || !go->activeInHierarchy()) continue;
            for (auto& c : go->components()) {
                const TypeInfo* t = c->typeInfo();
                if (!t || !t->IsA(Registry::Find(type))) continue;
                bool all = true;
                for (auto& [field, want] : filters) {
                    Data have;
                    if (!Registry::GetField(*c, field, &have) || !Same(have, want)) all = false;
                }
                if (all) return go;
            }
        }
        return nullptr;
    }
    GameObject* inactive = nullptr;
    for (GameObject* go : e->LiveObjects()) {
        if (go->destroyed() || go->isAsset() || go->Path() != path) continue;
        if (go->activeInHierarchy()) return go;
        if (!inactive) inactive = go;
    }
    return inactive;
}

// ---- the runner ------------------------------------------------------------------------------

namespace {

enum class StepKind { Wait, WaitFor, Click, Call, Key, Autopilot, Drive };

struct Step {
    StepKind kind;
    std::string label;  // "step 3 (click)"
    double seconds = 0;
    json match;   // wait_for
    Selector on;  // click, call
    std::string component, op;
    Data arg;
    bool hasArg = false;
    Selector argObject;  // call with an object argument
    bool argIsObject = false;
    KeyCode key = KeyCode::None;
    bool flag = false;
    float accelerator = 0, brake = 0, steer = 0;
};

bool ParseStep(const json& j, size_t index, Step* out, std::string* error) {
    std::string where = "step " + std::to_string(index + 1);
    if (!j.is_object() || j.size() != 1) {
        *error = where +
                 ": a step is an object with one key (wait, wait_for, click, call, key, autopilot, "
                 "drive)";
        return false;
    }
    const std::string name = j.begin().key();
    const json& v = j.begin().value();
    where += " (" + name + ")";
    Step s;
    s.label = where;
    auto fail = [&](const std::string& m) {
        *error = where + ": " + m;
        return false;
    };
    if (name == "wait") {
        s.kind = StepKind::Wait;
        if (!v.is_number() || v.get<double>() < 0) return fail("expected seconds (0 or more)");
        s.seconds = v.get<double>();
    } else if (name == "wait_for") {
        s.kind = StepKind::WaitFor;
        if (!v.is_object() || !v.contains("kind") || !v["kind"].is_string())
            return fail("expected {\"kind\": ..., field: value...}");
        s.match = v;
    } else if (name == "click") {
        s.kind = StepKind::Click;
        if (!v.is_string()) return fail("expected a selector");
        std::string e;
        if (!Selector::Parse(v.get<std::string>(), &s.on, &e)) return fail(e);
    } else if (name == "call") {
        s.kind = StepKind::Call;
        if (!v.is_object()) return fail("expected {\"on\", \"component\", \"op\", \"arg\"}");
        for (auto& [k, x] : v.items())
            if (k != "on" && k != "component" && k != "op" && k != "arg")
                return fail("unknown key \"" + k + "\"");
        if (!v.contains("on") || !v["on"].is_string()) return fail("\"on\" must be a selector");
        if (!v.contains("op") || !v["op"].is_string())
            return fail("\"op\" must be an operation's name");
        std::string e;
        if (!Selector::Parse(v["on"].get<std::string>(), &s.on, &e)) return fail(e);
        s.op = v["op"].get<std::string>();
        if (v.contains("component")) {
            if (!v["component"].is_string()) return fail("\"component\" must be a type name");
            s.component = v["component"].get<std::string>();
            const TypeInfo* t = Registry::Find(s.component);
            if (s.component != "GameObject") {
                if (!t) return fail("no component type " + s.component);
                if (!t->Op(s.op)) return fail(s.component + " has no operation " + s.op);
                if (t->Op(s.op)->arg == ArgKind::Object) s.argIsObject = true;
            }
        }
        if (v.contains("arg")) {
            s.hasArg = true;
            s.arg = ToData(v["arg"]);
            if (s.argIsObject) {
                if (!v["arg"].is_string())
                    return fail("the object argument is given as a selector");
                if (!Selector::Parse(v["arg"].get<std::string>(), &s.argObject, &e)) return fail(e);
            }
        }
    } else if (name == "key") {
        s.kind = StepKind::Key;
        if (!v.is_string()) return fail("expected \"back\" or a key's name");
        s.key = Input::KeyFromName(v.get<std::string>());
        if (s.key == KeyCode::None) return fail("no key named \"" + v.get<std::string>() + "\"");
    } else if (name == "autopilot") {
        s.kind = StepKind::Autopilot;
        if (!v.is_boolean()) return fail("expected true or false");
        s.flag = v.get<bool>();
    } else if (name == "drive") {
        s.kind = StepKind::Drive;
        if (!v.is_object()) return fail("expected {\"accelerator\", \"brake\", \"steer\"}");
        for (auto& [k, x] : v.items()) {
            if (k != "accelerator" && k != "brake" && k != "steer")
                return fail("unknown key \"" + k + "\"");
            if (!x.is_number()) return fail("\"" + k + "\" must be a number");
            float f = x.get<float>();
            if (k == "steer" ? (f < -1 || f > 1) : (f < 0 || f > 1))
                return fail("\"" + k + "\" is out of range (" + (k == "steer" ? "-1..1" : "0..1") +
                            ")");
            (k == "accelerator" ? s.accelerator : k == "brake" ? s.brake : s.steer) = f;
        }
    } else {
        *error = "step " + std::to_string(index + 1) + ": unknown step \"" + name +
                 "\" (wait, wait_for, click, call, key, autopilot, drive)";
        return false;
    }
    *out = std::move(s);
    return true;
}

class ScriptRunner : public SimExtension {
  public:
    ScriptRunner(std::string name, std::vector<Step> steps)
        : name_(std::move(name)), steps_(std::move(steps)) {}
    ~ScriptRunner() override { StopListening(); }

    bool HasEnd() const override { return true; }
    bool Ended() const override { return next_ >= steps_.size() && error_.empty(); }
    std::string Error() const override { return error_; }
    std::string Unfinished() const override {
        if (next_ >= steps_.size()) return {};
        return "script " + name_ + " did not reach its end: stopped at " + steps_[next_].label +
               (steps_[next_].kind == StepKind::WaitFor
                    ? " waiting for " + steps_[next_].match.dump()
                    : "");
    }

    void BeforeFrame() override {
        while (next_ < steps_.size() && error_.empty()) {
            Step& s = steps_[next_];
            if (!started_) {
                started_ = true;
                Begin(s);
            }
            if (!error_.empty() || !Done(s)) break;
            StopListening();
            ++next_;
            started_ = false;
        }
        if (driving_ && error_.empty()) ApplyDrive();
    }

  private:
    void Fail(const Step& s, const std::string& m) {
        error_ = "script " + name_ + ": " + s.label + ": " + m;
    }

    GameObject* Find(const Step& s, const Selector& sel) {
        GameObject* go = sel.Resolve();
        if (!go) Fail(s, "nothing matches the selector " + sel.text);
        return go;
    }

    void Begin(Step& s) {
        switch (s.kind) {
            case StepKind::Wait:
                start_ = Time::state().realtime;
                break;
            case StepKind::WaitFor: {
                matched_ = false;
                const json want = s.match;
                listener_ = Transcript::AddListener([this, want](const TranscriptEvent& e) {
                    if (matched_ || e.kind() != want["kind"].get<std::string>()) return;
                    json have = json::parse("{" + e.fields() + "}", nullptr, false);
                    if (have.is_discarded()) return;
                    for (auto& [k, v] : want.items()) {
                        if (k == "kind") continue;
                        if (!have.contains(k) || !SameJson(have[k], v)) return;
                    }
                    matched_ = true;
                });
                break;
            }
            case StepKind::Click: {
                GameObject* go = Find(s, s.on);
                if (!go) return;
                auto* b = go->GetComponent<Button>();
                if (!b) return Fail(s, "\"" + go->Path() + "\" has no Button");
                if (!b->Click())
                    Debug::LogWarning("script: " + s.label + ": \"" + go->Path() +
                                      "\" is not active and interactable; not clicked");
                break;
            }
            case StepKind::Call: {
                GameObject* go = Find(s, s.on);
                if (!go) return;
                OpArg arg;
                if (!s.argIsObject && s.component.empty() && s.hasArg && s.arg.IsString()) {
                    // No type named: the operation is the first component's that has it; an
                    // object argument is still a selector.
                    for (auto& c : go->components()) {
                        const OpInfo* op = c->typeInfo() ? c->typeInfo()->Op(s.op) : nullptr;
                        if (!op) continue;
                        if (op->arg == ArgKind::Object) {
                            std::string e;
                            if (!Selector::Parse(s.arg.AsString(), &s.argObject, &e))
                                return Fail(s, e);
                            s.argIsObject = true;
                        }
                        break;
                    }
                }
                if (s.argIsObject) {
                    GameObject* target = Find(s, s.argObject);
                    if (!target) return;
                    arg.object = target;
                } else if (s.hasArg) {
                    arg.value = s.arg;
                }
                std::string e;
                if (!Registry::CallOn(*go, s.component, s.op, arg, &e)) Fail(s, e);
                break;
            }
            case StepKind::Key:
                Input::TapKey(s.key);
                break;
            case StepKind::Autopilot: {
                const auto& hook = ScriptHooks::Autopilot();
                if (!hook) return Fail(s, "autopilot not available");
                std::string e;
                if (!hook(s.flag, &e)) Fail(s, e.empty() ? "the autopilot refused" : e);
                break;
            }
            case StepKind::Drive:
                accelerator_ = s.accelerator;
                brake_ = s.brake;
                steer_ = s.steer;
                driving_ = true;
                driveStep_ = &s;  // applied below, before this frame and every later one
                break;
        }
    }

    bool Done(const Step& s) {
        switch (s.kind) {
            case StepKind::Wait:
                return Time::state().realtime - start_ >= s.seconds - 1e-9;
            case StepKind::WaitFor:
                return matched_;
            default:
                return true;
        }
    }

    void ApplyDrive() {
        std::string e;
        if (const auto& hook = ScriptHooks::Drive()) {
            if (!hook(accelerator_, brake_, steer_, &e)) Fail(*driveStep_, e);
            return;
        }
        // The scene's MobileInput: the one on "Canvas" if it has one, else the first active one.
        MobileInput* input = nullptr;
        if (GameObject* canvas = GameObject::Find("Canvas"))
            input = canvas->GetComponent<MobileInput>();
        if (!input) input = FindObjectOfType<MobileInput>();
        if (!input) return Fail(*driveStep_, "no active MobileInput in the scene to drive");
        input->accelerator = accelerator_;
        input->brake = brake_;
        input->steering = steer_;
    }

    void StopListening() {
        if (listener_ >= 0) Transcript::RemoveListener(listener_);
        listener_ = -1;
    }

    std::string name_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool started_ = false;
    double start_ = 0;
    int listener_ = -1;
    bool matched_ = false;
    bool driving_ = false;
    const Step* driveStep_ = nullptr;
    float accelerator_ = 0, brake_ = 0, steer_ = 0;
    std::string error_;
};

}  // namespace

std::unique_ptr<SimExtension> MakeScriptRunner(const std::string& text, const std::string& name,
                                               std::string* error) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        *error = "script " + name + ": not valid JSON: " + e.what();
        return nullptr;
    }
    if (!j.is_array()) {
        *error = "script " + name + ": expected a list of steps";
        return nullptr;
    }
    std::vector<Step> steps(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        std::string e;
        if (!ParseStep(j[i], i, &steps[i], &e)) {
            *error = "script " + name + ": " + e;
            return nullptr;
        }
    }
    return std::make_unique<ScriptRunner>(name, std::move(steps));
}

namespace {
[[maybe_unused]] const bool registered = RegisterSimOption(
    {"script", true, "run the steps of a JSON script (the run ends after its last step)",
     [](const std::string& path, std::string* error) -> std::unique_ptr<SimExtension> {
         std::ifstream in(path, std::ios::binary);
         if (!in) {
             *error = "script " + path + ": cannot be read";
             return nullptr;
         }
         std::stringstream text;
         text << in.rdbuf();
         return MakeScriptRunner(text.str(), path, error);
     }});
}  // namespace

}  // namespace convoy
