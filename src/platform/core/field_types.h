#pragma once
// What a component's header needs to declare its fields, without the registry's templates:
// callback lists, the names of an enum (CONVOY_ENUM), and the hooks through which a type of its
// own is read from and written to scene files (a FieldCodec specialisation, a nested record's
// Describe). The registration itself, in the component's .cpp file, includes registry.h.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/data.h"
#include "platform/core/object.h"

namespace convoy {

class GameObject;
struct ReadContext;

// Ids of originals -> ids of their copies; unmapped ids are kept.
using Remap = std::function<ObjectId(ObjectId)>;

// One entry of a callback list: an operation on a target object, with an optional argument.
struct CallbackEntry {
    ObjectRef target;
    std::string component;  // type name; empty: the first component that has the operation
    std::string op;
    Data arg;
    ObjectRef objectArg;  // for operations that take an object
};

// An ordered list of calls, invoked in order (a missing target is logged and skipped).
struct CallbackList {
    std::vector<CallbackEntry> entries;
    void Invoke() const;
    bool empty() const { return entries.empty(); }
    void Add(GameObject* target, std::string op, Data arg = {}, std::string component = {});
};

// How a field type is read, copied and written. Specialised in registry.h for the built-in
// types; a type of one's own specialises it beside its declaration.
template <class M, class = void>
struct FieldCodec;

// Nested plain structs describe their fields with the same builder as components:
//   struct Wave { int enemies = 5; float delay = 2; static void Describe(StructBuilder<Wave>& t);
//   };
template <class S>
class StructBuilder;

// Enums: names listed with CONVOY_ENUM(Type, "A", "B", ...), read as a name or a number.
template <class E>
struct EnumNames;
#define CONVOY_ENUM(E, ...)                                       \
    template <>                                                   \
    struct convoy::EnumNames<E> {                                 \
        static const std::vector<std::string>& names() {          \
            static const std::vector<std::string> n{__VA_ARGS__}; \
            return n;                                             \
        }                                                         \
    }

}  // namespace convoy
