#pragma once
// The registry of component types: each type's name, its fields (with defaults: the values a new
// component has), its operations by name, and which hooks it overrides. Scene files, Instantiate,
// UI bindings, callback lists, routines by name and scripts all go through it.
//
//   CONVOY_COMPONENT(Blinker) {
//       t.field("interval", &Blinker::interval, "seconds between flashes");
//       t.field("lamp", &Blinker::lamp, "object switched on and off");
//       t.op("Flash", &Blinker::Flash, "switches the lamp once");         // void Flash()
//       t.op("SetInterval", &Blinker::SetInterval, "sets interval");     // void SetInterval(float)
//       t.op("Blink", &Blinker::Blink, "flashes for ever");   // Routine Blink(): a routine
//   }
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/data.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

// What a field reader needs from the scene loader.
struct ReadContext {
    std::string path;            // JSON path of the value being read
    std::string error;           // the first fault
    GameObject* self = nullptr;  // the object that holds the value
    // Resolves a reference after the whole file is built. `assign` gets the object (nullptr for
    // an explicit null) and returns an error text, or "" when it could take it.
    std::function<void(const Data& ref, std::string path,
                       std::function<std::string(GameObject*)> assign)>
        deferReference;
    // Runs `check` once the whole file is built and its references resolved (a call's operation
    // against its target's components); the check reports a fault through the context it gets.
    std::function<void(std::function<bool(ReadContext&)> check)> deferCheck;
    bool Fail(std::string message) {
        if (error.empty()) error = path + ": " + std::move(message);
        return false;
    }
};

// Carries both kinds of argument at once; the operation's parameter type decides which half is
// used. ArgAs takes object for GameObject* and ObjectRef, and value for the rest. An operation
// without a parameter ignores both.
struct OpArg {
    Data value;
    ObjectRef object;
};

enum class ArgKind { None, Int, Float, Bool, String, Object };

struct OpInfo {
    std::string name;
    std::string doc;  // one line: what calling it does
    ArgKind arg = ArgKind::None;
    bool routine = false;
    std::function<void(void* self, const OpArg&)> call;      // plain operations
    std::function<Routine(void* self, const OpArg&)> start;  // routine operations
};

struct FieldInfo {
    std::string name;
    std::string type;  // readable type ("float", "Vector3", "Ref<Text>", "list<int>")
    std::string doc;
    // A record (or a list of records): the fields of one record, for the designer's reference.
    const std::vector<FieldInfo>* record = nullptr;
    std::function<bool(void* self, const Data&, ReadContext&)> read;
    std::function<void(const void* src, void* dst, const Remap&)> copy;
    std::function<Data(const void* self)> write;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cpp = nullptr;
    const TypeInfo* base = nullptr;
    Component* (*create)() = nullptr;     // nullptr for abstract types
    void* (*self)(Component*) = nullptr;  // Component* -> the type's own object
    uint32_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    // Compares addresses, so it relies on there being one TypeInfo per type. A type counts as its
    // own kind, and a null argument gives false because the loop ends before t becomes null.
    bool IsA(const TypeInfo* other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == other) return true;
        return false;
    }
    const FieldInfo* Field(std::string_view n) const;
    const OpInfo* Op(std::string_view n) const;
};

template <class T>
class TypeBuilder;

struct Registry {
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& t);
    static std::vector<const TypeInfo*> All();

    // Field access by name, from plain values (scripts, tests).
    static bool SetField(Component& c, std::string_view field, const Data& value,
                         std::string* error);
    static bool GetField(const Component& c, std::string_view field, Data* out);
    // Calls an operation (a routine operation is started on the component).
    static bool Call(Component& c, std::string_view op, const OpArg& arg, std::string* error);
    // On an object: the component of the given type (or the first that has the op; "GameObject"
    // offers SetActive).
    static bool CallOn(GameObject& go, std::string_view component, std::string_view op,
                       const OpArg& arg, std::string* error);
    // Whether CallOn could run this call on `go`, for callers that check calls before they run
    // (scene files). "" when it could; else what is wrong, with *key set to the part of the call
    // at fault ("component", "op" or "arg").
    static std::string CheckCall(const GameObject& go, std::string_view component,
                                 std::string_view op, const Data& arg, bool objectArg,
                                 std::string* key);
    // Whether an argument suits an operation taking `kind` (`objectArg`: given as an object
    // reference). "" when it does, else what the operation expects.
    static std::string CheckArg(ArgKind kind, const Data& arg, bool objectArg);
    // Copies every registered field, remapping references.
    static void CopyFields(const Component& src, Component& dst, const Remap& remap);

    // Registration, at start-up.
    template <class T>
    static bool Register(const char* name, void (*describe)(TypeBuilder<T>&));

    // Holds a build for later because static initialisers in different source files run in no
    // fixed order: a derived type may register before its base. The name pointer must stay valid
    // until the build has run, which a string literal does.
    struct Pending {
        const char* name;
        const std::type_info* cpp;
        std::function<void(TypeInfo&)> build;
    };
    static void AddPending(Pending p);
    // Called from TypeBuilder::base() while the derived type is still being built. The result is
    // stored as the derived type's base pointer, so the TypeInfo must keep its address from then
    // on.
    static TypeInfo& Building(const std::type_info& t);  // finalises a base on demand
};

// ---- value codecs ------------------------------------------------------------------------

template <class M>
concept Described = requires(StructBuilder<M>& b) {
    M::Describe(b);
};

namespace codec {
bool ReadInt(const Data& d, int& out, ReadContext& ctx);
bool ReadFloat(const Data& d, float& out, ReadContext& ctx);
bool ReadBool(const Data& d, bool& out, ReadContext& ctx);
bool ReadString(const Data& d, std::string& out, ReadContext& ctx);
bool ReadVector3(const Data& d, Vector3& out, ReadContext& ctx);
bool ReadVector2(const Data& d, Vector2& out, ReadContext& ctx);
bool ReadQuaternion(const Data& d, Quaternion& out, ReadContext& ctx);
bool ReadColor(const Data& d, Color& out, ReadContext& ctx);
bool ReadEnum(const Data& d, int& out, const std::vector<std::string>& names, ReadContext& ctx);
bool ReadCallbacks(const Data& d, CallbackList& out, ReadContext& ctx);
void CopyCallbacks(const CallbackList& src, CallbackList& dst, const Remap& remap);
Data WriteVector3(const Vector3& v);
Data WriteQuaternion(const Quaternion& q);
Data WriteColor(const Color& c);
Data WriteCallbacks(const CallbackList& c);
// Component lookup for a component reference, by C++ type.
Component* FindComponent(GameObject* go, const std::type_info& t);
std::string TypeNameOf(const std::type_info& t);
}  // namespace codec

template <>
struct FieldCodec<int> {
    static std::string Name() { return "int"; }
    static bool Read(const Data& d, int& out, ReadContext& c) { return codec::ReadInt(d, out, c); }
    // Plain values hold no object ids, so their codecs ignore the remap.
    static void Copy(const int& s, int& d, const Remap&) { d = s; }
    static Data Write(const int& v) { return Data(v); }
};
template <>
struct FieldCodec<float> {
    static std::string Name() { return "float"; }
    static bool Read(const Data& d, float& out, ReadContext& c) {
        return codec::ReadFloat(d, out, c);
    }
    static void Copy(const float& s, float& d, const Remap&) { d = s; }
    static Data Write(const float& v) { return Data(v); }
};
template <>
struct FieldCodec<bool> {
    static std::string Name() { return "bool"; }
    static bool Read(const Data& d, bool& out, ReadContext& c) {
        return codec::ReadBool(d, out, c);
    }
    static void Copy(const bool& s, bool& d, const Remap&) { d = s; }
    static Data Write(const bool& v) { return Data(v); }
};
template <>
struct FieldCodec<std::string> {
    static std::string Name() { return "string"; }
    static bool Read(const Data& d, std::string& out, ReadContext& c) {
        return codec::ReadString(d, out, c);
    }
    static void Copy(const std::string& s, std::string& d, const Remap&) { d = s; }
    static Data Write(const std::string& v) { return Data(v); }
};
template <>
struct FieldCodec<Vector3> {
    static std::string Name() { return "Vector3"; }
    static bool Read(const Data& d, Vector3& out, ReadContext& c) {
        return codec::ReadVector3(d, out, c);
    }
    static void Copy(const Vector3& s, Vector3& d, const Remap&) { d = s; }
    static Data Write(const Vector3& v) { return codec::WriteVector3(v); }
};
template <>
struct FieldCodec<Vector2> {
    static std::string Name() { return "Vector2"; }
    static bool Read(const Data& d, Vector2& out, ReadContext& c) {
        return codec::ReadVector2(d, out, c);
    }
    static void Copy(const Vector2& s, Vector2& d, const Remap&) { d = s; }
    static Data Write(const Vector2& v) {
        Data l = Data::List();
        l.Push(v.x);
        l.Push(v.y);
        return l;
    }
};
template <>
struct FieldCodec<Quaternion> {
    static std::string Name() { return "Quaternion"; }
    static bool Read(const Data& d, Quaternion& out, ReadContext& c) {
        return codec::ReadQuaternion(d, out, c);
    }
    static void Copy(const Quaternion& s, Quaternion& d, const Remap&) { d = s; }
    static Data Write(const Quaternion& v) { return codec::WriteQuaternion(v); }
};
template <>
struct FieldCodec<Color> {
    static std::string Name() { return "Color"; }
    static bool Read(const Data& d, Color& out, ReadContext& c) {
        return codec::ReadColor(d, out, c);
    }
    static void Copy(const Color& s, Color& d, const Remap&) { d = s; }
    static Data Write(const Color& v) { return codec::WriteColor(v); }
};
template <>
struct FieldCodec<Data> {
    static std::string Name() { return "any"; }
    static bool Read(const Data& d, Data& out, ReadContext&) {
        out = d;
        return true;
    }
    static void Copy(const Data& s, Data& d, const Remap&) { d = s; }
    static Data Write(const Data& v) { return v; }
};
template <>
struct FieldCodec<CallbackList> {
    static std::string Name() { return "callbacks"; }
    static bool Read(const Data& d, CallbackList& out, ReadContext& c) {
        return codec::ReadCallbacks(d, out, c);
    }
    static void Copy(const CallbackList& s, CallbackList& d, const Remap& r) {
        codec::CopyCallbacks(s, d, r);
    }
    static Data Write(const CallbackList& v) { return codec::WriteCallbacks(v); }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() { return "enum"; }
    static bool Read(const Data& d, E& out, ReadContext& c) {
        // Read into a temporary, so a failed read leaves the field at its former value.
        int v = 0;
        if (!codec::ReadEnum(d, v, EnumNames<E>::names(), c)) return false;
        out = static_cast<E>(v);
        return true;
    }
    static void Copy(const E& s, E& d, const Remap&) { d = s; }
    static Data Write(const E& v) {
        auto& n = EnumNames<E>::names();
        size_t i = size_t(v);
        // A value without a name is written as its number. With two names, 1 gives the second name
        // and 5 gives 5; a negative value turns into a huge index, fails the bound, and is
        // converted back to the same negative number.
        return i < n.size() ? Data(n[i]) : Data(int(i));
    }
};
// References: a path from the scene root ("Canvas/HUD/Speed"), "." for the holding object,
// "./Child" below it, "#id" for an object id, {"prefab": "Name"} for a prefab template, or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Name() {
        if constexpr (std::is_same_v<T, GameObject>)
            return "object";
        else
            return "Ref<" + codec::TypeNameOf(typeid(T)) + ">";
    }
    static bool Read(const Data& d, Ref<T>& out, ReadContext& c) {
        if (d.IsNull()) {
            out = nullptr;
            return true;
        }
        if (!d.IsString() && !(d.IsMap() && d.Find("prefab")))
            return c.Fail("expected a reference (path, \"#id\", {\"prefab\": ...} or null), got " +
                          std::string(d.TypeName()));
        Ref<T>* slot = &out;
        c.deferReference(d, c.path, [slot](GameObject* go) -> std::string {
            if (!go) {
                *slot = nullptr;
                return {};
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = go;
                return {};
            } else {
                Component* comp = codec::FindComponent(go, typeid(T));
                if (!comp)
                    return "object \"" + go->Path() + "\" has no " + codec::TypeNameOf(typeid(T));
                *slot = dynamic_cast<T*>(comp);
                return {};
            }
        });
        return true;
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const Remap& r) { d = Ref<T>::FromId(r(s.id())); }
    static Data Write(const Ref<T>& v) {
        if constexpr (std::is_same_v<T, GameObject>)
            return v ? Data(v->Path()) : Data();
        else
            return v ? Data(v->gameObject().Path()) : Data();
    }
};
template <class X>
struct FieldCodec<std::vector<X>> {
    static std::string Name() { return "list<" + FieldCodec<X>::Name() + ">"; }
    static bool Read(const Data& d, std::vector<X>& out, ReadContext& c) {
        if (!d.IsList()) return c.Fail("expected a list, got " + std::string(d.TypeName()));
        // Clearing before the resize gives fresh default elements. Otherwise a struct element
        // whose data omits a field could keep a value from the old list. The type check above
        // comes first, so a non-list leaves the field untouched.
        out.clear();
        out.resize(d.size());  // sized first: deferred references keep pointers into it
        std::string base = c.path;
        for (size_t i = 0; i < d.size(); ++i) {
            // Built from the saved base each time, so indexes do not pile up: "waves/0", then
            // "waves/1". Nested lists extend it further, as in "waves/1/0".
            c.path = base + "/" + std::to_string(i);
            if (!FieldCodec<X>::Read(d[i], out[i], c)) return false;
        }
        c.path = base;
        return true;
    }
    static void Copy(const std::vector<X>& s, std::vector<X>& d, const Remap& r) {
        // Existing elements are reused and overwritten by their codec. For described structs this
        // covers the listed fields; other members of a reused element keep what they had.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<X>::Copy(s[i], d[i], r);
    }
    static Data Write(const std::vector<X>& v) {
        Data l = Data::List();
        for (auto& x : v) l.Push(FieldCodec<X>::Write(x));
        return l;
    }
};

template <class S>
class StructBuilder {
  public:
    template <class M>
    StructBuilder& field(const char* name, M S::*member, const char* doc = "");
    std::vector<FieldInfo> fields;
};

namespace codec {
bool ReadStruct(const Data& d, void* self, const std::vector<FieldInfo>& fields, ReadContext& c);
Data WriteStruct(const void* self, const std::vector<FieldInfo>& fields);
}  // namespace codec

template <Described S>
struct FieldCodec<S> {
    static const std::vector<FieldInfo>& Fields() {
        static const std::vector<FieldInfo> f = [] {
            StructBuilder<S> b;
            S::Describe(b);
            return b.fields;
        }();
        return f;
    }
    static std::string Name() { return "struct"; }
    static bool Read(const Data& d, S& out, ReadContext& c) {
        return codec::ReadStruct(d, &out, Fields(), c);
    }
    static void Copy(const S& s, S& d, const Remap& r) {
        for (auto& f : Fields()) f.copy(&s, &d, r);
    }
    static Data Write(const S& v) { return codec::WriteStruct(&v, Fields()); }
};

namespace detail {
template <class M>
struct IsVector : std::false_type {};
template <class X, class A>
struct IsVector<std::vector<X, A>> : std::true_type {};
}  // namespace detail

template <class Owner, class M>
FieldInfo MakeField(const char* name, M Owner::*member, const char* doc) {
    FieldInfo f;
    f.name = name;
    f.type = FieldCodec<M>::Name();
    f.doc = doc;
    if constexpr (Described<M>) {
        f.record = &FieldCodec<M>::Fields();
    } else if constexpr (detail::IsVector<M>::value) {
        if constexpr (Described<typename M::value_type>)
            f.record = &FieldCodec<typename M::value_type>::Fields();
    }
    f.read = [member](void* self, const Data& d, ReadContext& c) {
        return FieldCodec<M>::Read(d, static_cast<Owner*>(self)->*member, c);
    };
    f.copy = [member](const void* src, void* dst, const Remap& r) {
        FieldCodec<M>::Copy(static_cast<const Owner*>(src)->*member,
                            static_cast<Owner*>(dst)->*member, r);
    };
    f.write = [member](const void* self) {
        return FieldCodec<M>::Write(static_cast<const Owner*>(self)->*member);
    };
    return f;
}

template <class S>
template <class M>
StructBuilder<S>& StructBuilder<S>::field(const char* name, M S::*member, const char* doc) {
    fields.push_back(MakeField(name, member, doc));
    return *this;
}

namespace detail {
template <class A>
A ArgAs(const OpArg& a);
template <>
inline int ArgAs<int>(const OpArg& a) {
    return a.value.IsBool() ? int(a.value.AsBool()) : a.value.AsInt();
}
template <>
inline float ArgAs<float>(const OpArg& a) {
    return float(a.value.AsNumber());
}
template <>
inline bool ArgAs<bool>(const OpArg& a) {
    return a.value.IsBool() ? a.value.AsBool() : a.value.AsNumber() != 0;
}
template <>
inline std::string ArgAs<std::string>(const OpArg& a) {
    return a.value.IsString() ? a.value.AsString() : a.value.Describe();
}
template <>
inline GameObject* ArgAs<GameObject*>(const OpArg& a) {
    return a.object.get();
}
template <>
inline ObjectRef ArgAs<ObjectRef>(const OpArg& a) {
    return a.object;
}
template <class A>
constexpr ArgKind KindOf() {
    using B = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<B, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<B, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<B, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<B, std::string>)
        return ArgKind::String;
    else
        return ArgKind::Object;
}
}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class M, class Owner>
    TypeBuilder& field(const char* name, M Owner::*member, const char* doc = "") {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f = MakeField<T, M>(name, static_cast<M T::*>(member), doc);
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class R, class Owner>
    TypeBuilder& op(const char* name, R (Owner::*fn)(), const char* doc = "") {
        OpInfo o;
        o.name = name;
        o.doc = doc;
        auto f = static_cast<R (T::*)()>(fn);
        if constexpr (std::is_same_v<R, Routine>) {
            o.routine = true;
            o.start = [f](void* self, const OpArg&) { return (static_cast<T*>(self)->*f)(); };
        } else {
            o.call = [f](void* self, const OpArg&) { (static_cast<T*>(self)->*f)(); };
        }
        Put(std::move(o));
        return *this;
    }
    template <class R, class Owner, class A>
    TypeBuilder& op(const char* name, R (Owner::*fn)(A), const char* doc = "") {
        using B = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = name;
        o.doc = doc;
        o.arg = detail::KindOf<B>();
        auto f = static_cast<R (T::*)(A)>(fn);
        if constexpr (std::is_same_v<R, Routine>) {
            o.routine = true;
            o.start = [f](void* self, const OpArg& a) {
                return (static_cast<T*>(self)->*f)(detail::ArgAs<B>(a));
            };
        } else {
            o.call = [f](void* self, const OpArg& a) {
                (static_cast<T*>(self)->*f)(detail::ArgAs<B>(a));
            };
        }
        Put(std::move(o));
        return *this;
    }
    // Takes the fields and operations of a registered base type.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        TypeInfo& b = Registry::Building(typeid(B));
        info_.base = &b;
        for (const FieldInfo& bf : b.fields) {
            FieldInfo f = bf;
            f.read = [r = bf.read](void* self, const Data& d, ReadContext& c) {
                return r(Up<B>(self), d, c);
            };
            f.copy = [cp = bf.copy](const void* s, void* d, const Remap& m) {
                cp(Up<B>(const_cast<void*>(s)), Up<B>(d), m);
            };
            f.write = [w = bf.write](const void* self) {
                return w(Up<B>(const_cast<void*>(self)));
            };
            info_.fields.push_back(std::move(f));
        }
        for (const OpInfo& bo : b.ops) {
            OpInfo o = bo;
            if (o.call) o.call = [c = bo.call](void* self, const OpArg& a) { c(Up<B>(self), a); };
            if (o.start)
                o.start = [s = bo.start](void* self, const OpArg& a) { return s(Up<B>(self), a); };
            Put(std::move(o));
        }
        return *this;
    }

  private:
    template <class B>
    static void* Up(void* self) {
        return static_cast<B*>(static_cast<T*>(self));
    }
    void Put(OpInfo o) {
        for (auto& existing : info_.ops)
            if (existing.name == o.name) {
                existing = std::move(o);
                return;
            }
        info_.ops.push_back(std::move(o));
    }
    TypeInfo& info_;
};

template <class T>
bool Registry::Register(const char* name, void (*describe)(TypeBuilder<T>&)) {
    AddPending({name, &typeid(T), [describe, name](TypeInfo& info) {
                    info.name = name;
                    info.cpp = &typeid(T);
                    if constexpr (!std::is_abstract_v<T>)
                        info.create = [] { return static_cast<Component*>(new T()); };
                    info.self = [](Component* c) { return static_cast<void*>(static_cast<T*>(c)); };
                    info.hooks = HooksOf<T>();
                    TypeBuilder<T> b(info);
                    describe(b);
                }});
    return true;
}

}  // namespace convoy

#define CONVOY_COMPONENT(T)                                        \
    static void convoy_describe_##T(::convoy::TypeBuilder<T>& t);  \
    [[maybe_unused]] static const bool convoy_registered_##T =     \
        ::convoy::Registry::Register<T>(#T, &convoy_describe_##T); \
    static void convoy_describe_##T([[maybe_unused]] ::convoy::TypeBuilder<T>& t)
