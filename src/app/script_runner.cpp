#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "app/finger_press.h"
#include "app/script_hooks.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_file.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"
#include "platform/input/input.h"
#include "platform/services/ad_mediation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_layout.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

using nlohmann::json;

namespace {

Data ToData(const json& j) {
    switch (j.type()) {
        case json::value_t::boolean:
            return Data(j.get<bool>());
        case json::value_t::number_integer:
            return Data(j.get<int64_t>());
        case json::value_t::number_unsigned:
            return Data(j.get<uint64_t>());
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
    if (!v.empty() && end && *end == 0)
        return n == std::floor(n) && std::fabs(n) < 9.2e18 ? Data(int64_t(n)) : Data(n);
    return Data(v);
}

// Whether a value read from a field is the one a script wrote. Whole numbers compare exactly;
// other numbers as the single-precision values fields hold (0.1 matches a float field's 0.1);
// a number and a text compare by the number's text; lists element by element; a map matches
// when each key written is there with a matching value.
bool Same(const Data& have, const Data& want) {
    if (have.IsNumber() && want.IsNumber()) {
        if (have.IsIntegral() && want.IsIntegral()) return have.AsNumber() == want.AsNumber();
        return have.AsNumber() == want.AsNumber() ||
               float(have.AsNumber()) == float(want.AsNumber());
    }
    if (have.IsNumber() && want.IsString())
        return Transcript::Number(have.AsNumber()) == want.AsString();
    if (have.IsBool() && want.IsBool()) return have.AsBool() == want.AsBool();
    if (have.IsString() && want.IsString()) return have.AsString() == want.AsString();
    if (have.IsString() && want.IsNumber())
        return have.AsString() == Transcript::Number(want.AsNumber());
    if (have.IsList() && want.IsList()) {
        if (have.size() != want.size()) return false;
        for (size_t i = 0; i < have.size(); ++i)
            if (!Same(have[i], want[i])) return false;
        return true;
    }
    if (have.IsMap() && want.IsMap()) {
        for (auto& [k, v] : want.entries()) {
            const Data* h = have.Find(k);
            if (!h || !Same(*h, v)) return false;
        }
        return true;
    }
    return have == want;
}

// A field's value as JSON text. A number that a float holds exactly is written as that float's
// shortest text (0.1, not 0.10000000149011612).
std::string ValueJson(const Data& d) {
    switch (d.type()) {
        case Data::Type::Null:
            return "null";
        case Data::Type::Bool:
            return d.AsBool() ? "true" : "false";
        case Data::Type::Number: {
            double v = d.AsNumber();
            float f = float(v);
            if (!d.IsIntegral() && std::isfinite(v) && v != std::floor(v) && double(f) == v) {
                char buf[32];
                auto r = std::to_chars(buf, buf + sizeof buf, f);
                return std::string(buf, r.ptr);
            }
            return Transcript::Number(v);
        }
        case Data::Type::String:
            return Transcript::Escape(d.AsString());
        case Data::Type::List: {
            std::string out = "[";
            for (size_t i = 0; i < d.size(); ++i) out += (i ? "," : "") + ValueJson(d[i]);
            return out + "]";
        }
        case Data::Type::Map: {
            std::string out = "{";
            bool first = true;
            for (auto& [k, v] : d.entries()) {
                out += (first ? "" : ",") + Transcript::Escape(k) + ":" + ValueJson(v);
                first = false;
            }
            return out + "}";
        }
    }
    return "null";
}

// The same rules as Same, for transcript events. Numbers are compared as double, so 3 in the
// script matches 3.0 in the event. Booleans, lists and objects need plain equality.
bool SameJson(const json& have, const json& want) {
    if (have.is_number() && want.is_number()) return have.get<double>() == want.get<double>();
    if (have.is_number() && want.is_string())
        return Transcript::Number(have.get<double>()) == want.get<std::string>();
    if (have.is_string() && want.is_number())
        return have.get<std::string>() == Transcript::Number(want.get<double>());
    return have == want;
}

// The casts to unsigned char matter: isspace is undefined for negative values, which a plain char
// can have for non-ASCII bytes.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

}  // namespace

// ---- selectors -------------------------------------------------------------------------------

bool Selector::Parse(const std::string& text, Selector* out, std::string* error) {
    // Filled as a local and moved to *out at the end, so a failed parse leaves the caller's
    // selector untouched.
    Selector s;
    s.text = text;
    if (text.empty()) {
        *error = "an empty selector";
        return false;
    }
    // Text without a leading @ is taken whole as an object path. Whether such an object exists
    // shows only in Resolve.
    if (text[0] != '@') {
        s.path = text;
        *out = std::move(s);
        return true;
    }
    size_t bracket = text.find('[');
    // For "@Truck[lane=2]" the bracket is at 6, so the five characters from 1 on give "Truck".
    // Without a bracket the rest of the text is the type.
    s.type = text.substr(1, bracket == std::string::npos ? std::string::npos : bracket - 1);
    const TypeInfo* type = Registry::Find(s.type);
    if (!type) {
        *error = "selector " + text + ": no component type " + s.type;
        return false;
    }
    size_t at = bracket;
    // Each pass reads one bracket group, and the groups add up: "[a=1][b=2]" gives the same
    // filters as "[a=1,b=2]". With no bracket, at is npos and the loop is skipped.
    while (at != std::string::npos && at < text.size()) {
        if (text[at] != '[') {
            *error = "selector " + text + ": expected [FIELD=VALUE] after the type";
            return false;
        }
        // The first ] closes the group, even within quotes, so a filter value cannot contain one.
        size_t close = text.find(']', at);
        if (close == std::string::npos) {
            *error = "selector " + text + ": a filter is not closed with ]";
            return false;
        }
        std::stringstream inner(text.substr(at + 1, close - at - 1));
        // Splits at every comma, quoted or not, so a value cannot contain a comma either. An empty
        // group "[]" yields no parts and adds no filter.
        for (std::string part; std::getline(inner, part, ',');) {
            size_t eq = part.find('=');
            std::string field = Trim(part.substr(0, eq));
            if (eq == std::string::npos || field.empty()) {
                *error = "selector " + text + ": a filter is FIELD=VALUE";
                return false;
            }
            // Checked against the type now, so a misspelt field is an error at once and not a
            // selector that silently matches nothing.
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

// Returns null when there is no engine or no match. The search is made afresh on each call, so the
// result should not be kept across frames, when the object may be destroyed.
GameObject* Selector::Resolve() const {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (!type.empty()) {
        for (GameObject* go : e->LiveObjects()) {
            if (go->destroyed() || go->isAsset() || !go->activeInHierarchy()) continue;
            for (auto& c : go->components()) {
                const TypeInfo* t = c->typeInfo();
                // IsA also accepts components of a type derived from the named one.
                if (!t || !t->IsA(Registry::Find(type))) continue;
                // All filters must hold on the same component. Two components on one object that
                // each meet half of them do not make a match.
                bool all = true;
                for (auto& [field, want] : filters) {
                    Data have;
                    // A field that cannot be read counts as a mismatch.
                    if (!Registry::GetField(*c, field, &have) || !Same(have, want)) all = false;
                }
                if (all) return go;
            }
        }
        return nullptr;
    }
    // Several objects may share a path. An active one wins wherever it stands in the list, and the
    // first inactive one is returned only if there is none. Type selectors, in contrast, skip
    // inactive objects altogether.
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

enum class StepKind {
    Wait,
    WaitFor,
    WaitField,
    Click,
    Call,
    Key,
    Autopilot,
    Drive,
    Release,
    Set,
    Get
};

// The pedals, the steering and the handbrake as a drive step holds them.
struct Controls {
    float accelerator = 0, brake = 0, steer = 0, handbrake = 0;
};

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
    Controls controls;  // drive
    std::string field;  // set, get, wait_for a field
    Data value;         // set; wait_for a field: the value waited for (with hasValue)
    bool hasValue = false;
    bool hasBelow = false, hasAbove = false;  // wait_for a field: a number below / above these
    double below = 0, above = 0;
};

const char* const kStepNames =
    "wait, wait_for, click, call, key, autopilot, drive, release, set, get";

// The object, component and field of a set, get or field wait: {"on", "component", "field"}
// and the keys in `extra`. False with *error for a missing or unknown one.
bool ParseFieldAccess(const json& v, std::initializer_list<const char*> extra, Step& s,
                      std::string* error) {
    auto fail = [&](const std::string& m) {
        *error = m;
        return false;
    };
    for (auto& [k, x] : v.items()) {
        bool known = k == "on" || k == "component" || k == "field";
        for (const char* e : extra) known = known || k == e;
        if (!known) return fail("unknown key \"" + k + "\"");
    }
    if (!v.contains("on") || !v["on"].is_string()) return fail("\"on\" must be a selector");
    if (!v.contains("component") || !v["component"].is_string())
        return fail("\"component\" must be a component type's name");
    if (!v.contains("field") || !v["field"].is_string())
        return fail("\"field\" must be a field's name");
    std::string e;
    if (!Selector::Parse(v["on"].get<std::string>(), &s.on, &e)) return fail(e);
    s.component = v["component"].get<std::string>();
    s.field = v["field"].get<std::string>();
    const TypeInfo* t = Registry::Find(s.component);
    if (!t) return fail("no component type " + s.component);
    if (!t->Field(s.field)) return fail(s.component + " has no field " + s.field);
    return true;
}

bool ParseStep(const json& j, size_t index, Step* out, std::string* error) {
    std::string where = "step " + std::to_string(index + 1);
    if (!j.is_object() || j.size() != 1) {
        *error = where + ": a step is an object with one key (" + kStepNames + ")";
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
        if (v["kind"] == "field" && v.contains("on")) {
            // A field's value, read before each frame: {"kind": "field", "on", "component",
            // "field"} with "value", or "below" and/or "above" for a number.
            s.kind = StepKind::WaitField;
            std::string e;
            if (!ParseFieldAccess(v, {"kind", "value", "below", "above"}, s, &e)) return fail(e);
            s.hasValue = v.contains("value");
            if (s.hasValue) s.value = ToData(v["value"]);
            for (auto [key, has, bound] : {std::tuple{"below", &s.hasBelow, &s.below},
                                           std::tuple{"above", &s.hasAbove, &s.above}}) {
                if (!v.contains(key)) continue;
                if (!v[key].is_number())
                    return fail("\"" + std::string(key) + "\" must be a number");
                *has = true;
                *bound = v[key].get<double>();
            }
            if (s.hasValue == (s.hasBelow || s.hasAbove))
                return fail(
                    "a field is waited for with \"value\", or with \"below\" and/or \"above\"");
        }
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
            // With its type named, the operation's argument is checked before the run.
            if (const TypeInfo* t = Registry::Find(s.component); t && !s.argIsObject) {
                std::string wrong = Registry::CheckArg(t->Op(s.op)->arg, s.arg, false);
                if (!wrong.empty()) return fail(s.op + " " + wrong);
            }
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
        if (!v.is_object())
            return fail("expected {\"accelerator\", \"brake\", \"steer\", \"handbrake\"}");
        for (auto& [k, x] : v.items()) {
            float* slot = k == "accelerator" ? &s.controls.accelerator
                          : k == "brake"     ? &s.controls.brake
                          : k == "steer"     ? &s.controls.steer
                          : k == "handbrake" ? &s.controls.handbrake
                                             : nullptr;
            if (!slot) return fail("unknown key \"" + k + "\"");
            if (k == "handbrake" && x.is_boolean()) {
                *slot = x.get<bool>() ? 1.0f : 0.0f;
                continue;
            }
            if (!x.is_number())
                return fail("\"" + k + "\" must be a number" +
                            (k == "handbrake" ? " or true/false" : ""));
            float f = x.get<float>();
            if (k == "steer" ? (f < -1 || f > 1) : (f < 0 || f > 1))
                return fail("\"" + k + "\" is out of range (" + (k == "steer" ? "-1..1" : "0..1") +
                            ")");
            *slot = f;
        }
    } else if (name == "release") {
        s.kind = StepKind::Release;
        if (v != true) return fail("expected true");
    } else if (name == "set") {
        s.kind = StepKind::Set;
        if (!v.is_object()) return fail("expected {\"on\", \"component\", \"field\", \"value\"}");
        std::string e;
        if (!ParseFieldAccess(v, {"value"}, s, &e)) return fail(e);
        if (!v.contains("value")) return fail("\"value\" is missing");
        s.value = ToData(v["value"]);
    } else if (name == "get") {
        s.kind = StepKind::Get;
        if (!v.is_object()) return fail("expected {\"on\", \"component\", \"field\"}");
        std::string e;
        if (!ParseFieldAccess(v, {}, s, &e)) return fail(e);
    } else {
        *error = "step " + std::to_string(index + 1) + ": unknown step \"" + name + "\" (" +
                 kStepNames + ")";
        return false;
    }
    *out = std::move(s);
    return true;
}

class ScriptRunner : public SimExtension {
  public:
    ScriptRunner(std::string name, std::vector<Step> steps)
        : name_(std::move(name)), steps_(std::move(steps)) {}
    // The transcript listener captures this, so it must be removed before the object goes away.
    ~ScriptRunner() override { StopListening(); }

    bool HasEnd() const override { return true; }
    bool Ended() const override { return next_ >= steps_.size() && error_.empty(); }
    std::string Error() const override { return error_; }
    std::string Unfinished() const override {
        if (next_ >= steps_.size()) return {};
        const Step& s = steps_[next_];
        std::string why;
        if (s.kind == StepKind::WaitFor) why = " waiting for " + s.match.dump();
        if (s.kind == StepKind::WaitField)
            why = " waiting for " + s.match.dump() + " (" + seen_ + ")";
        return "script " + name_ + " did not reach its end: stopped at " + s.label + why;
    }

    void BeforeFrame() override {
        heldApplied_ = false;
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
        // A held drive is put back before every frame: the player's own controls let go of
        // the pedals between frames.
        if (driveStep_ && !heldApplied_ && error_.empty()) Apply(*driveStep_, driveStep_->controls);
    }

  private:
    // Only records the message. The caller must leave by itself, which is why many calls are
    // written as "return Fail(...)".
    void Fail(const Step& s, const std::string& m) {
        error_ = "script " + name_ + ": " + s.label + ": " + m;
    }

    // Reports the failure itself, so on null the callers simply return.
    GameObject* Find(const Step& s, const Selector& sel) {
        GameObject* go = sel.Resolve();
        if (!go) Fail(s, "nothing matches the selector " + sel.text);
        return go;
    }

    // The component a set or get acts on; nullptr (the step failed) when it is not there.
    Component* FieldOwner(const Step& s) {
        GameObject* go = Find(s, s.on);
        if (!go) return nullptr;
        Component* c = go->GetComponent(s.component);
        if (!c) Fail(s, "\"" + go->Path() + "\" has no " + s.component);
        return c;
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
            case StepKind::WaitField:
                seen_ = "not read yet";
                break;
            case StepKind::Click:
                Click(s);
                break;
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
                // The autopilot takes the controls: a held drive ends here.
                driveStep_ = nullptr;
                const auto& hook = ScriptHooks::Autopilot();
                if (!hook) return Fail(s, "autopilot not available");
                std::string e;
                if (!hook(s.flag, &e)) Fail(s, e.empty() ? "the autopilot refused" : e);
                break;
            }
            case StepKind::Drive:
                // Takes effect at once and holds until the next drive, autopilot or release.
                driveStep_ = &s;
                Apply(s, s.controls);
                heldApplied_ = true;
                break;
            case StepKind::Release:
                // Lets go of everything a drive held (nothing to let go of without one).
                if (driveStep_) Apply(s, Controls{});
                driveStep_ = nullptr;
                break;
            case StepKind::Set: {
                Component* c = FieldOwner(s);
                std::string e;
                if (c && !Registry::SetField(*c, s.field, s.value, &e))
                    Fail(s, s.component + "." + e);
                break;
            }
            case StepKind::Get: {
                Component* c = FieldOwner(s);
                Data value;
                if (!c || !Registry::GetField(*c, s.field, &value)) return;
                TranscriptEvent("field")
                    .Add("path", c->gameObject().Path())
                    .Add("component", s.component)
                    .Add("field", s.field)
                    .AddRaw("value", ValueJson(value))
                    .Emit();
                break;
            }
        }
    }

    bool Done(const Step& s) {
        switch (s.kind) {
            case StepKind::Wait:
                return Time::state().realtime - start_ >= Ticks::Seconds(s.seconds);
            case StepKind::WaitFor:
                return matched_;
            case StepKind::WaitField:
                return FieldHolds(s);
            default:
                return true;
        }
    }

    // A field wait, read now. The object or its component may come later (a scene loading);
    // until then the wait goes on, and what it saw is told if the run ends first.
    bool FieldHolds(const Step& s) {
        GameObject* go = s.on.Resolve();
        Component* c = go ? go->GetComponent(s.component) : nullptr;
        Data have;
        if (!c || !Registry::GetField(*c, s.field, &have)) {
            seen_ = go ? "\"" + go->Path() + "\" has no " + s.component
                       : "nothing matches " + s.on.text;
            return false;
        }
        seen_ = "last read " + ValueJson(have);
        if (s.hasValue) return Same(have, s.value);
        if (!have.IsNumber()) return false;
        return (!s.hasBelow || have.AsNumber() < s.below) &&
               (!s.hasAbove || have.AsNumber() > s.above);
    }

    // A press where the button is on screen, as a player's finger would make it: through the
    // layout the window draws and hit-tests, so it lands on whatever is on top there.
    void Click(const Step& s) {
        GameObject* go = Find(s, s.on);
        if (!go) return;
        if (!go->GetComponent<Button>()) return Fail(s, "\"" + go->Path() + "\" has no Button");
        FingerAim aim = AimAtButton(go);
        if (!aim.refusal.empty()) {
            Debug::LogWarning("script: " + s.label + ": \"" + go->Path() + "\" " + aim.refusal +
                              "; not clicked");
            return;
        }
        if (aim.onTop)
            Debug::Log("script: " + s.label + ": \"" + go->Path() + "\" is covered at (" +
                       Transcript::Number(std::round(aim.at.x)) + ", " +
                       Transcript::Number(std::round(aim.at.y)) + "); the press landed on \"" +
                       aim.onTop->Path() + "\"");
        PressAt(aim);
    }

    void Apply(const Step& s, const Controls& c) {
        std::string e;
        if (const auto& hook = ScriptHooks::Drive()) {
            if (!hook(c.accelerator, c.brake, c.steer, c.handbrake, &e)) Fail(s, e);
            return;
        }
        // The scene's MobileInput: the one on "Canvas" if it has one, else the first active one.
        MobileInput* input = nullptr;
        if (GameObject* canvas = GameObject::Find("Canvas"))
            input = canvas->GetComponent<MobileInput>();
        if (!input) input = FindObjectOfType<MobileInput>();
        if (!input) return Fail(s, "no active MobileInput in the scene to drive");
        input->accelerator = c.accelerator;
        input->brake = c.brake;
        input->steering = c.steer;
        input->handbrake = c.handbrake;
    }

    void StopListening() {
        // Real listener ids are 0 or more, and -1 means none. This makes the call harmless after
        // steps that had no listener and again in the destructor.
        if (listener_ >= 0) Transcript::RemoveListener(listener_);
        listener_ = -1;
    }

    std::string name_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool started_ = false;
    Ticks start_;
    int listener_ = -1;
    bool matched_ = false;
    std::string seen_;                 // a field wait: what it read last
    const Step* driveStep_ = nullptr;  // the drive held now
    bool heldApplied_ = false;         // ... and whether it was put in place before this frame
    std::string error_;
};

}  // namespace

std::unique_ptr<SimExtension> MakeScriptRunner(const std::string& text, const std::string& name,
                                               std::string* error) {
    // The scene loader's reading first: it names the line and column of a fault, and refuses
    // numbers beyond a double and nesting deep enough to exhaust the stack, before any of it is
    // built here.
    Data checked;
    std::string fault;
    if (!SceneFile::ParseJson(text, name, &checked, &fault)) {
        *error = "script " + name + ": not valid JSON: " + fault;
        return nullptr;
    }
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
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
// Registers during static initialisation, so --script is already in SimOptions() when main reads
// the arguments. Nothing reads the variable; it exists to make the call happen.
[[maybe_unused]] const bool registered = RegisterSimOption(
    {"script", true, "run the steps of a JSON script (the run ends after its last step)",
     [](const std::string& path, std::string* error) -> std::unique_ptr<SimExtension> {
         // The file is read when the extension is built, not while the arguments are parsed, so a
         // missing script is reported only then.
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
