#pragma once
// Components and behaviours. A Behaviour receives the engine's hooks; all are optional. The
// engine learns at registration which hooks a type overrides and calls only those.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

enum HookBits : uint32_t {
    kHookAwake = 1u << 0,
    kHookOnEnable = 1u << 1,
    kHookStart = 1u << 2,
    kHookFixedUpdate = 1u << 3,
    kHookUpdate = 1u << 4,
    kHookLateUpdate = 1u << 5,
    kHookOnDisable = 1u << 6,
    kHookOnDestroy = 1u << 7,
    kHookOnGUI = 1u << 8,
    // Physics callbacks: the world looks at an object's union of these (GameObject::hooks())
    // before it walks the object's components for a callback nobody there can hear.
    kHookTriggerEnter = 1u << 9,
    kHookTriggerStay = 1u << 10,
    kHookTriggerExit = 1u << 11,
    kHookCollisionEnter = 1u << 12,
    kHookCollisionStay = 1u << 13,
    kHookCollisionExit = 1u << 14,
    kHookAll = 0xffffffffu,
};

class Component : public Object {
  public:
    ~Component() override;
    // Components come from pools of same-sized blocks, so that the many components of one type
    // lie side by side and the frame's passes over them read memory in order.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const TypeInfo* typeInfo() const { return type_; }
    // The registered type name ("OrvoGameManager"), or "" for unregistered helpers.
    const std::string& TypeName() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Components that can be switched on and off (behaviours, colliders) say so.
    virtual bool HasEnabled() const { return false; }

  private:
    friend class GameObject;
    friend class Engine;
    friend struct Registry;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;

  protected:
    // Creation order, for scene-order dispatch; 32 bits keep the base small (see Behaviour), and
    // only components of one object are compared by it.
    uint32_t order_ = 0;
};

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    void SetEnabledDetached(bool on) { enabled_ = on; }
    bool isActiveAndEnabled() const;
    bool HasEnabled() const override { return true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // Routines belong to this component: they end when its object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine, std::string name = {});
    // Starts a registered routine operation by name, with at most one argument.
    RoutineHandle StartCoroutine(std::string_view opName, const Data& arg = {});
    void StopCoroutine(std::string_view name);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    // Calls an operation of this component by its registered name after `seconds` of game time.
    void Invoke(std::string opName, float seconds);
    void CancelInvoke();

    uint32_t hooks() const { return hooks_; }

  private:
    friend class Engine;
    friend class GameObject;
    friend struct Registry;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // OnEnable has run and OnDisable not since
    bool ticking_ = false;  // running and started: receives the per-frame hooks
    bool removed_ = false;  // destroyed: skipped by dispatch until the lists are compacted
    bool startQueued_ = false;
    uint32_t hooks_ = kHookAll;
    friend class Scheduler;
    // The routines this behaviour started, held out of line: the per-frame passes read the start
    // of each behaviour, and a small base leaves a derived type's first fields on that cache line.
    std::unique_ptr<std::vector<RoutineHandle>> routines_;
};

}  // namespace convoy
