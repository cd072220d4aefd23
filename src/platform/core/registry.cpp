#include "platform/core/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "platform/core/debug.h"
#include "platform/core/engine.h"

namespace convoy {

namespace {
// types owns the TypeInfo objects through unique_ptr, so the raw pointers in byName and byType
// stay valid while the vector grows.
struct Store {
    std::vector<Registry::Pending> pending;
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::unordered_map<const std::type_info*, TypeInfo*> byType;
    std::vector<const std::type_info*> building;  // cycle guard
    bool finalised = false;
};
// A function-local static is constructed on first use, so registrations made during static
// initialisation find a ready store whatever order the source files initialise in.
Store& S() {
    static Store s;
    return s;
}

// The flag is set before the loop, so a lookup made from inside a build callback skips this walk
// instead of starting it again. Entries stay in pending, and Building returns the existing record
// for those already built.
void Finalise() {
    Store& s = S();
    if (s.finalised) return;
    s.finalised = true;
    for (auto& p : s.pending) Registry::Building(*p.cpp);
}
}  // namespace

void Registry::AddPending(Pending p) {
    S().pending.push_back(std::move(p));
    // Makes the next lookup walk the pending list again, so a type registered late is still picked
    // up.
    S().finalised = false;
}

// Returns the record for a type, building it on demand from its pending entry. A build callback
// can therefore ask for another type, such as its base, whatever the registration order. A type
// that is neither built nor pending throws.
TypeInfo& Registry::Building(const std::type_info& t) {
    Store& s = S();
    auto it = s.byType.find(&t);
    if (it != s.byType.end()) return *it->second;
    for (auto& p : s.pending) {
        if (*p.cpp != t) continue;
        auto info = std::make_unique<TypeInfo>();
        TypeInfo* raw = info.get();
        s.types.push_back(std::move(info));
        // The record enters both maps before build runs, so a nested request for the same type
        // gets this partly filled object instead of recursing without end.
        s.byType[p.cpp] = raw;
        s.byName[p.name] = raw;
        p.build(*raw);
        return *raw;
    }
    throw std::logic_error(std::string("component base type is not registered: ") + t.name());
}

const TypeInfo* Registry::Find(std::string_view name) {
    Finalise();
    // std::less<> lets the map compare the string_view directly, with no temporary std::string.
    auto it = S().byName.find(name);
    return it == S().byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(const std::type_info& t) {
    Finalise();
    auto it = S().byType.find(&t);
    return it == S().byType.end() ? nullptr : it->second;
}

const TypeInfo* FindTypeInfoFor(const std::type_info& t) {
    return Registry::Find(t);
}

// Walks byName, so the list is sorted by name and not by registration order.
std::vector<const TypeInfo*> Registry::All() {
    Finalise();
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : S().byName) out.push_back(t);
    return out;
}

// Searches by exact name. The returned pointer refers into the fields vector and holds only while
// that vector is unchanged.
const FieldInfo* TypeInfo::Field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const OpInfo* TypeInfo::Op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

bool Registry::SetField(Component& c, std::string_view field, const Data& value,
                        std::string* error) {
    const TypeInfo* t = c.typeInfo();
    const FieldInfo* f = t ? t->Field(field) : nullptr;
    if (!f) {
        if (error) *error = c.TypeName() + " has no field " + std::string(field);
        return false;
    }
    ReadContext ctx;
    // The path is written into a buffer that keeps its room from call to call: a behaviour
    // that resets a field of another every time something leaves its volume allocates nothing.
    // (A call made while another reads gets a buffer of its own.)
    static thread_local std::string pathRoom;
    struct KeepRoom {
        std::string& room;
        std::string& path;
        ~KeepRoom() { room.swap(path); }
    } keep{pathRoom, ctx.path};
    ctx.path.swap(pathRoom);
    ctx.path.assign(field);
    ctx.self = &c.gameObject();
    std::vector<std::pair<Data, std::function<std::string(GameObject*)>>> refs;
    ctx.deferReference = [&](const Data& ref, std::string,
                             std::function<std::string(GameObject*)> assign) {
        refs.emplace_back(ref, std::move(assign));
    };
    std::vector<std::function<bool(ReadContext&)>> checks;
    ctx.deferCheck = [&](std::function<bool(ReadContext&)> check) {
        checks.push_back(std::move(check));
    };
    if (!f->read(t->self(&c), value, ctx)) {
        if (error) *error = ctx.error;
        return false;
    }
    for (auto& [ref, assign] : refs) {
        GameObject* go = ref.IsString() ? GameObject::Find(ref.AsString()) : nullptr;
        if (!go) {
            if (error) *error = "no active object " + ref.Describe();
            return false;
        }
        std::string e = assign(go);
        if (!e.empty()) {
            if (error) *error = e;
            return false;
        }
    }
    for (auto& check : checks)
        if (!check(ctx)) {
            if (error) *error = ctx.error;
            return false;
        }
    return true;
}

// self takes a mutable component, which is why constness is cast away here. A missing type or
// field returns false and leaves out untouched.
bool Registry::GetField(const Component& c, std::string_view field, Data* out) {
    const TypeInfo* t = c.typeInfo();
    const FieldInfo* f = t ? t->Field(field) : nullptr;
    if (!f) return false;
    *out = f->write(t->self(const_cast<Component*>(&c)));
    return true;
}

bool Registry::Call(Component& c, std::string_view opName, const OpArg& arg, std::string* error) {
    const TypeInfo* t = c.typeInfo();
    const OpInfo* op = t ? t->Op(opName) : nullptr;
    if (!op) {
        if (error) *error = c.TypeName() + " has no operation " + std::string(opName);
        return false;
    }
    void* self = t->self(&c);
    if (op->routine) {
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (!b) return false;
        b->StartCoroutine(op->start(self, arg), std::string(opName));
        return true;
    }
    Engine* e = Engine::CurrentOrNull();
    // Passed by reference: a call by name costs no allocation.
    auto call = [&] { op->call(self, arg); };
    if (e)
        e->Guard(&c, op->name.c_str(), std::ref(call));
    else
        op->call(self, arg);
    return true;
}

bool Registry::CallOn(GameObject& go, std::string_view component, std::string_view op,
                      const OpArg& arg, std::string* error) {
    if (component == "GameObject" || (component.empty() && op == "SetActive")) {
        if (op == "SetActive") {
            // Only true or false: anything else would switch the object off.
            if (!arg.value.IsBool()) {
                if (error)
                    *error = "SetActive on \"" + go.Path() + "\" takes true or false, got " +
                             arg.value.Describe();
                return false;
            }
            go.SetActive(arg.value.AsBool());
            return true;
        }
        if (error) *error = "GameObject has no operation " + std::string(op);
        return false;
    }
    if (!component.empty()) {
        Component* c = go.GetComponent(component);
        if (!c) {
            if (error) *error = "object \"" + go.Path() + "\" has no " + std::string(component);
            return false;
        }
        return Call(*c, op, arg, error);
    }
    for (auto& c : go.components())
        if (c->typeInfo() && c->typeInfo()->Op(op)) return Call(*c, op, arg, error);
    if (error)
        *error = "object \"" + go.Path() + "\" has no component with operation " + std::string(op);
    return false;
}

std::string Registry::CheckCall(const GameObject& go, std::string_view component,
                                std::string_view op, const Data& arg, bool objectArg,
                                std::string* key) {
    const std::string opName(op);
    ArgKind kind = ArgKind::None;
    if (component == "GameObject" || (component.empty() && op == "SetActive")) {
        if (op != "SetActive") {
            *key = "op";
            return "GameObject has no operation \"" + opName + "\" (it offers SetActive)";
        }
        kind = ArgKind::Bool;
    } else if (!component.empty()) {
        const std::string type(component);
        if (!Find(component)) {
            *key = "component";
            return "unknown component type \"" + type + "\"";
        }
        Component* c = go.GetComponent(component);
        if (!c) {
            *key = "component";
            return "object \"" + go.Path() + "\" has no " + type;
        }
        const OpInfo* o = c->typeInfo()->Op(op);
        if (!o) {
            *key = "op";
            return c->typeInfo()->name + " has no operation \"" + opName + "\"";
        }
        kind = o->arg;
    } else {
        const OpInfo* o = nullptr;
        for (auto& c : go.components())
            if (c->typeInfo() && (o = c->typeInfo()->Op(op))) break;
        if (!o) {
            *key = "op";
            return "object \"" + go.Path() + "\" has no component with operation \"" + opName +
                   "\"";
        }
        kind = o->arg;
    }
    std::string wrong = CheckArg(kind, arg, objectArg);
    if (!wrong.empty()) {
        *key = "arg";
        return opName + " " + wrong;
    }
    return {};
}

std::string Registry::CheckArg(ArgKind kind, const Data& arg, bool objectArg) {
    // Left out, the argument is the one the list passes at run time (a slider's or a toggle's
    // new value), or none.
    if (!objectArg && arg.IsNull()) return {};
    const std::string got = objectArg ? std::string("an object") : arg.Describe();
    switch (kind) {
        case ArgKind::None:
            return "takes no argument, got " + got;
        case ArgKind::Int: {
            double v = arg.AsNumber();
            bool ok = !objectArg && arg.IsNumber() && v >= -2147483648.0 && v <= 2147483647.0 &&
                      v == std::floor(v);
            return ok ? "" : "takes a 32-bit integer, got " + got;
        }
        case ArgKind::Float:
            return !objectArg && arg.IsNumber() ? "" : "takes a number, got " + got;
        case ArgKind::Bool:
            return !objectArg && arg.IsBool() ? "" : "takes true or false, got " + got;
        case ArgKind::String:
            return !objectArg && arg.IsString() ? "" : "takes a string, got " + got;
        case ArgKind::Object:
            return objectArg ? "" : "takes an object, {\"object\": reference}, got " + got;
    }
    return {};
}

// Both components must share the very same TypeInfo, because the field copy functions work on raw
// pointers; otherwise nothing is copied. remap goes to each copy function so that stored
// references can be redirected.
void Registry::CopyFields(const Component& src, Component& dst, const Remap& remap) {
    const TypeInfo* t = src.typeInfo();
    if (!t || dst.typeInfo() != t) return;
    const void* s = t->self(const_cast<Component*>(&src));
    void* d = t->self(&dst);
    for (auto& f : t->fields) f.copy(s, d, remap);
}

// ---- callback lists ------------------------------------------------------------------------

void CallbackList::Invoke() const {
    // Copy: a call may change the list's owner.
    std::vector<CallbackEntry> list = entries;
    for (const CallbackEntry& e : list) {
        GameObject* go = e.target.get();
        if (!go) {
            Debug::LogWarning("Callback " + e.op + ": its target no longer exists");
            continue;
        }
        std::string error;
        if (!Registry::CallOn(*go, e.component, e.op, {e.arg, e.objectArg}, &error))
            Debug::LogError("Callback: " + error);
    }
}

// An empty component leaves the choice of component to CallOn when the list is invoked.
void CallbackList::Add(GameObject* target, std::string op, Data arg, std::string component) {
    CallbackEntry e;
    e.target = target;
    e.op = std::move(op);
    e.arg = std::move(arg);
    e.component = std::move(component);
    entries.push_back(std::move(e));
}

// ---- codecs --------------------------------------------------------------------------------

namespace codec {

bool ReadInt(const Data& d, int& out, ReadContext& c) {
    if (!d.IsNumber()) return c.Fail(std::string("expected an integer, got ") + d.TypeName());
    double v = d.AsNumber();
    if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != std::floor(v))
        return c.Fail("expected a 32-bit integer, got " + d.Describe());
    out = int(v);
    return true;
}
bool ReadFloat(const Data& d, float& out, ReadContext& c) {
    if (!d.IsNumber()) return c.Fail(std::string("expected a number, got ") + d.TypeName());
    out = float(d.AsNumber());
    return true;
}
bool ReadBool(const Data& d, bool& out, ReadContext& c) {
    if (!d.IsBool()) return c.Fail(std::string("expected true or false, got ") + d.TypeName());
    out = d.AsBool();
    return true;
}
bool ReadString(const Data& d, std::string& out, ReadContext& c) {
    if (!d.IsString()) return c.Fail(std::string("expected a string, got ") + d.TypeName());
    out = d.AsString();
    return true;
}
static bool ReadNumbers(const Data& d, float* out, size_t minN, size_t maxN, const char* what,
                        ReadContext& c) {
    if (!d.IsList() || d.size() < minN || d.size() > maxN)
        return c.Fail(std::string("expected ") + what + ", got " + d.Describe());
    for (size_t i = 0; i < d.size(); ++i) {
        if (!d[i].IsNumber())
            return c.Fail(std::string("expected ") + what + ", got " + d.Describe());
        out[i] = float(d[i].AsNumber());
    }
    return true;
}
bool ReadVector3(const Data& d, Vector3& out, ReadContext& c) {
    float v[3];
    if (!ReadNumbers(d, v, 3, 3, "[x, y, z]", c)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}
bool ReadVector2(const Data& d, Vector2& out, ReadContext& c) {
    float v[2];
    if (!ReadNumbers(d, v, 2, 2, "[x, y]", c)) return false;
    out = {v[0], v[1]};
    return true;
}
bool ReadQuaternion(const Data& d, Quaternion& out, ReadContext& c) {
    float v[4];
    if (!ReadNumbers(d, v, 3, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]", c))
        return false;
    out = d.size() == 3 ? Quaternion::Euler(v[0], v[1], v[2])
                        : Quaternion{v[0], v[1], v[2], v[3]}.normalized();
    return true;
}
bool ReadColor(const Data& d, Color& out, ReadContext& c) {
    if (d.IsString()) {
        const std::string& s = d.AsString();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = s.size() >= 7 && s[0] == '#' &&
                  (s.size() == 7 ? std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3
                                 : s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r,
                                                                &g, &b, &a) == 4);
        if (!ok)
            return c.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + d.Describe());
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    float v[4] = {1, 1, 1, 1};
    if (!ReadNumbers(d, v, 3, 4, "a colour [r, g, b] or [r, g, b, a] (0..1) or \"#rrggbb\"", c))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
bool ReadEnum(const Data& d, int& out, const std::vector<std::string>& names, ReadContext& c) {
    if (d.IsString()) {
        auto it = std::find(names.begin(), names.end(), d.AsString());
        if (it != names.end()) {
            out = int(it - names.begin());
            return true;
        }
    } else if (d.IsIntegral() && d.AsInt() >= 0 && size_t(d.AsInt()) < names.size()) {
        out = d.AsInt();
        return true;
    }
    std::string list;
    for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
    return c.Fail("expected one of " + list + ", got " + d.Describe());
}

bool ReadCallbacks(const Data& d, CallbackList& out, ReadContext& c) {
    if (!d.IsList()) return c.Fail("expected a list of calls [{\"target\", \"op\", ...}]");
    out.entries.clear();
    out.entries.resize(d.size());
    std::string base = c.path;
    for (size_t i = 0; i < d.size(); ++i) {
        c.path = base + "/" + std::to_string(i);
        const Data& e = d[i];
        if (!e.IsMap()) return c.Fail("expected {\"target\": ..., \"op\": ...}");
        CallbackEntry& entry = out.entries[i];
        for (auto& [k, v] : e.entries()) {
            if (k != "target" && k != "op" && k != "component" && k != "arg") {
                c.path = base + "/" + std::to_string(i) + "/" + k;
                return c.Fail("unknown key in a call (target, component, op, arg)");
            }
        }
        const Data* op = e.Find("op");
        if (!op || !op->IsString()) return c.Fail("a call needs \"op\": the operation's name");
        entry.op = op->AsString();
        if (const Data* comp = e.Find("component")) {
            if (!comp->IsString()) return c.Fail("\"component\" must be a type name");
            entry.component = comp->AsString();
        }
        const Data* target = e.Find("target");
        Data self(".");
        CallbackEntry* slot = &entry;
        c.deferReference(target ? *target : self, c.path + "/target",
                         [slot](GameObject* go) -> std::string {
                             if (!go) return "a call needs a target";
                             slot->target = go;
                             return {};
                         });
        // Once every object of the file is there: the target has the operation, and the
        // argument is of the kind it takes.
        const Data* argData = e.Find("arg");
        const bool objectArg = argData && argData->IsMap() && argData->Find("object");
        if (c.deferCheck)
            c.deferCheck([slot, objectArg, at = c.path](ReadContext& cc) {
                GameObject* go = slot->target.get();
                if (!go) return true;
                std::string key;
                std::string wrong =
                    Registry::CheckCall(*go, slot->component, slot->op, slot->arg, objectArg, &key);
                if (wrong.empty()) return true;
                cc.path = at + "/" + key;
                return cc.Fail(wrong);
            });
        if (const Data* arg = argData) {
            // An argument is a plain value, or {"object": ref} for operations taking an object.
            if (arg->IsMap() && arg->Find("object")) {
                c.deferReference(*arg->Find("object"), c.path + "/arg/object",
                                 [slot](GameObject* go) -> std::string {
                                     slot->objectArg = go;
                                     return {};
                                 });
            } else {
                entry.arg = *arg;
            }
        }
    }
    c.path = base;
    return true;
}

// Copies the entries, then sends both stored ids through remap. With the remap used by
// Instantiate, ids from the cloned tree become the clones' ids, while calls to outside objects
// keep their target.
void CopyCallbacks(const CallbackList& src, CallbackList& dst, const Remap& remap) {
    dst.entries = src.entries;
    for (auto& e : dst.entries) {
        e.target = ObjectRef::FromId(remap(e.target.id()));
        e.objectArg = ObjectRef::FromId(remap(e.objectArg.id()));
    }
}

Data WriteVector3(const Vector3& v) {
    Data l = Data::List();
    l.Push(v.x);
    l.Push(v.y);
    l.Push(v.z);
    return l;
}
// Writes four components and not Euler angles, so ReadQuaternion takes its four-number path when
// the value is read back.
Data WriteQuaternion(const Quaternion& q) {
    Data l = Data::List();
    l.Push(q.x);
    l.Push(q.y);
    l.Push(q.z);
    l.Push(q.w);
    return l;
}
Data WriteColor(const Color& c) {
    Data l = Data::List();
    l.Push(c.r);
    l.Push(c.g);
    l.Push(c.b);
    l.Push(c.a);
    return l;
}
Data WriteCallbacks(const CallbackList& cb) {
    Data l = Data::List();
    for (auto& e : cb.entries) {
        Data m = Data::Map();
        // A target that is unset or destroyed is written as null.
        m.Set("target", e.target ? Data(e.target->Path()) : Data());
        if (!e.component.empty()) m.Set("component", e.component);
        m.Set("op", e.op);
        if (!e.arg.IsNull()) m.Set("arg", e.arg);
        l.Push(std::move(m));
    }
    return l;
}

bool ReadStruct(const Data& d, void* self, const std::vector<FieldInfo>& fields, ReadContext& c) {
    if (!d.IsMap()) return c.Fail(std::string("expected an object of fields, got ") + d.TypeName());
    std::string base = c.path;
    for (auto& [k, v] : d.entries()) {
        c.path = base + "/" + k;
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&key = k](const FieldInfo& f) { return f.name == key; });
        if (it == fields.end()) return c.Fail("unknown field \"" + k + "\"");
        if (!it->read(self, v, c)) return false;
    }
    c.path = base;
    return true;
}
Data WriteStruct(const void* self, const std::vector<FieldInfo>& fields) {
    Data m = Data::Map();
    for (auto& f : fields) m.Set(f.name, f.write(self));
    return m;
}

// Returns the first match in component order. IsA also accepts registered types derived from t,
// while the typeid test finds an exact match whose type is not registered.
Component* FindComponent(GameObject* go, const std::type_info& t) {
    const TypeInfo* want = Registry::Find(t);
    for (auto& c : go->components()) {
        if (c->typeInfo() && want && c->typeInfo()->IsA(want)) return c.get();
        if (typeid(*c) == t) return c.get();
    }
    return nullptr;
}

// An unregistered type falls back to the implementation's own type name, which may be mangled.
std::string TypeNameOf(const std::type_info& t) {
    const TypeInfo* info = Registry::Find(t);
    return info ? info->name : std::string(t.name());
}

}  // namespace codec

// ---- copies --------------------------------------------------------------------------------

namespace {
GameObject* CloneTree(const GameObject* src, Transform* parent,
                      std::unordered_map<uint64_t, ObjectId>& map,
                      std::vector<std::pair<const Component*, Component*>>& pairs);
}

// Instantiate: clone objects and components first, then copy fields with the id map, then place
// and make the copy live.
static GameObject* InstantiateImpl(const GameObject* original, Transform* parent,
                                   const Vector3* pos, const Quaternion* rot) {
    if (!original) {
        Debug::LogError("Instantiate: the original does not exist");
        return nullptr;
    }
    std::unordered_map<uint64_t, ObjectId> map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* copy = CloneTree(original, nullptr, map, pairs);
    Remap remap = [&map](ObjectId id) {
        auto it = map.find(id.Key());
        return it == map.end() ? id : it->second;
    };
    for (auto& [s, d] : pairs) Registry::CopyFields(*s, *d, remap);
    Transform& t = copy->transform();
    if (parent) t.SetParentDetached(parent);
    if (pos) t.SetPosition(*pos);
    if (rot) t.SetRotation(*rot);
    if (parent && !parent->gameObject().isLive()) return copy;  // into a detached tree
    Engine::Current().Adopt(copy);
    return copy;
}

namespace {
GameObject* CloneTree(const GameObject* src, Transform* parent,
                      std::unordered_map<uint64_t, ObjectId>& map,
                      std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* go = GameObject::CreateDetachedForCopy();
    go->name = src->name;
    go->tag = src->tag;
    go->layer = src->layer;
    go->SetActiveDetached(src->activeSelf());
    map[src->id().Key()] = go->id();
    map[src->transform().id().Key()] = go->transform().id();
    Transform& t = go->transform();
    t.SetLocalPosition(src->transform().localPosition());
    t.SetLocalRotation(src->transform().localRotation());
    t.SetLocalScale(src->transform().localScale());
    if (parent) go->transform().SetParentDetached(parent);
    for (auto& c : src->components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* type = c->typeInfo();
        if (!type || !type->create) continue;  // unregistered helpers are not copied
        Component* nc = type->create();
        go->AttachComponentDetached(nc, type);
        if (auto* sb = dynamic_cast<const Behaviour*>(c.get()))
            static_cast<Behaviour*>(nc)->SetEnabledDetached(sb->enabled());
        map[c->id().Key()] = nc->id();
        pairs.emplace_back(c.get(), nc);
    }
    for (Transform* child : src->transform().children())
        CloneTree(&child->gameObject(), &t, map, pairs);
    return go;
}
}  // namespace

GameObject* Instantiate(const GameObject* original) {
    return InstantiateImpl(original, nullptr, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    return InstantiateImpl(original, parent, &position, &rotation);
}

// Transform has no fields of its own in the registry: scene files give "position", "rotation"
// and "scale" on the object.
CONVOY_COMPONENT(Transform) {}

}  // namespace convoy
