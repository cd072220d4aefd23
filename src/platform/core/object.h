#pragma once
// Identity and weak references. Every GameObject and Component has an ObjectId (slot + generation)
// in one process-wide table; a Ref reads as empty once its target has been destroyed.
#include <cstdint>
#include <vector>

namespace convoy {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 means "no object"
    bool operator==(const ObjectId&) const = default;
    explicit operator bool() const { return generation != 0; }
    uint64_t Key() const { return (uint64_t(index) << 32) | generation; }
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ObjectId id() const { return id_; }
    // The live object for an id, or nullptr once it has been destroyed.
    static Object* Resolve(ObjectId id) {
        auto& t = Table();
        if (id.index >= t.size()) return nullptr;
        const Slot& s = t[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

  private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Table();
    static std::vector<uint32_t>& FreeList();
    ObjectId id_;
};

// Weak handle to a GameObject or Component.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    static Ref FromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }
    T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }
    ObjectId id() const { return id_; }
    void Reset() { id_ = {}; }

  private:
    ObjectId id_;
};

class GameObject;
using ObjectRef = Ref<GameObject>;

}  // namespace convoy
