#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

// A scene object: name, tag, layer, active flag, a Transform and an ordered list of components.
// Objects are owned by the engine; create them with GameObject::Create or Instantiate, remove
// them with Destroy (which takes effect at the end of the frame).
class GameObject : public Object {
  public:
    ~GameObject() override;

    // A new, active, empty object in the running scene (or detached while a scene is built).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    // "Root/Child/Grandchild", for messages and the transcript.
    std::string Path() const;

    template <class T>
    T* AddComponent();
    // Adds a registered component type by name; nullptr (and a log line) if unknown.
    Component* AddComponent(std::string_view typeName);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // By registered type name, the type itself or one derived from it.
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Active objects only. `name` may be a path ("Canvas/HUD/Speed").
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Building detached trees (scene loader, Instantiate): no hooks run until Engine::Adopt.
    static GameObject* CreateDetached(std::string name = "GameObject");
    static GameObject* CreateDetachedForCopy() { return CreateDetached(); }
    // Frees a detached tree (one that never went live) and everything below it, children before
    // their parents; a root still under a parent leaves it first.
    static void DeleteDetached(GameObject* root);
    void SetActiveDetached(bool active) {
        activeSelf_ = active;
        activeInHierarchy_ = active;
    }
    void AttachComponentDetached(Component* c, const TypeInfo* type);
    void MarkAsset() { isAsset_ = true; }
    void SetDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    bool isAsset() const { return isAsset_; }  // a prefab template, never live in a scene
    bool isLive() const { return live_; }
    bool destroyed() const { return destroyPending_; }
    uint64_t order() const { return order_; }
    // The hooks of every behaviour ever attached to it (a component's removal leaves its bits:
    // a bit that is clear means no component here has that hook).
    uint32_t hooks() const { return hooks_; }
    // Moves on whenever some object's hooks() gains a bit: what was read from the masks holds
    // while it stays the same. Never 0.
    static uint32_t HooksEpoch() { return hooksEpoch_; }

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class Behaviour;
    friend struct Registry;
    friend class SceneBuilder;
    GameObject();
    void AttachComponent(Component* c, const TypeInfo* type, uint32_t hooks);
    void RefreshActive(bool parentActive, std::vector<GameObject*>* changed);

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false;  // part of the running world (hooks run)
    bool isAsset_ = false;
    bool dontDestroyOnLoad_ = false;
    bool destroyPending_ = false;
    uint32_t hooks_ = 0;
    uint64_t order_ = 0;
    static inline uint32_t hooksEpoch_ = 1;
    void AddHooks(uint32_t h) {
        if ((hooks_ | h) == hooks_) return;
        hooks_ |= h;
        if (++hooksEpoch_ == 0) hooksEpoch_ = 1;
    }
};

// Hook mask of a type: the hooks it overrides, found at compile time.
template <class T>
constexpr uint32_t HooksOf() {
    uint32_t m = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if (!std::is_same_v<decltype(&T::Awake), void (Behaviour::*)()>) m |= kHookAwake;
        if (!std::is_same_v<decltype(&T::OnEnable), void (Behaviour::*)()>) m |= kHookOnEnable;
        if (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) m |= kHookStart;
        if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
            m |= kHookFixedUpdate;
        if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kHookUpdate;
        if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kHookLateUpdate;
        if (!std::is_same_v<decltype(&T::OnDisable), void (Behaviour::*)()>) m |= kHookOnDisable;
        if (!std::is_same_v<decltype(&T::OnDestroy), void (Behaviour::*)()>) m |= kHookOnDestroy;
        if (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) m |= kHookOnGUI;
        using TriggerHook = void (Behaviour::*)(Collider&);
        using CollisionHook = void (Behaviour::*)(const Collision&);
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>) m |= kHookTriggerEnter;
        if (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>) m |= kHookTriggerStay;
        if (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>) m |= kHookTriggerExit;
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook>)
            m |= kHookCollisionEnter;
        if (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook>) m |= kHookCollisionStay;
        if (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>) m |= kHookCollisionExit;
    }
    return m;
}

const TypeInfo* FindTypeInfoFor(const std::type_info& t);

template <class T>
T* GameObject::AddComponent() {
    T* c = new T();
    AttachComponent(c, FindTypeInfoFor(typeid(T)), HooksOf<T>());
    return c;
}

namespace detail {
// dynamic_cast<T*> that remembers, per concrete class, whether it is a T at all. A cast that
// fails walks the class's whole family tree comparing type names, and most lookups fail on
// most of an object's components; the answer for a class never changes.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    static thread_local std::vector<std::pair<const std::type_info*, bool>> known;  // sorted
    const std::type_info* type = &typeid(*c);
    auto it = std::lower_bound(
        known.begin(), known.end(), type,
        [](const auto& k, const std::type_info* t) { return std::less<>()(k.first, t); });
    if (it != known.end() && it->first == type) return it->second ? dynamic_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    known.insert(it, {type, t != nullptr});
    return t;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = detail::ComponentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

namespace detail {
// The object's own components first, then each child's hierarchy in turn, into one list.
template <class T>
void CollectInChildren(const GameObject& go, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (auto& c : go.components())
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* child : go.transform().children())
        CollectInChildren(child->gameObject(), includeInactive, out);
}
}  // namespace detail

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::CollectInChildren(*this, includeInactive, out);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

// Destroy at the end of this frame, or after `delay` seconds of game time.
void Destroy(GameObject* object, float delay = 0.0f);
void Destroy(Component* component);
// A deep copy of `original` and its children; references inside the copied hierarchy point to
// the copy, references outside are kept. The copy is live at once (Awake, OnEnable).
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent);
GameObject* Instantiate(const GameObject* original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
template <class T>
T* FindObjectOfType();
template <class T>
std::vector<T*> FindObjectsOfType();

// Every T of the live objects, active or not, kept between calls: the objects are walked again
// only when something has joined the world since (Engine::joins) or the engine is another one
// (Engine::serial: a new engine may sit where the old one was, and count as many joins).
// For code that looks for a few kinds of components over and over (ten times a second), where
// FindObjectsOfType would walk the whole scene each time. Destroyed ones read null; the caller
// checks activeInHierarchy() as it needs.
template <class T>
class SceneComponents {
  public:
    const std::vector<Ref<T>>& Get();

  private:
    uint64_t engine_ = 0;  // Engine::serial
    uint64_t joins_ = 0;
    std::vector<Ref<T>> found_;
};

}  // namespace convoy

#include "platform/core/engine.h"

namespace convoy {
template <class T>
T* FindObjectOfType() {
    for (GameObject* go : Engine::Current().LiveObjects())
        if (go->activeInHierarchy())
            if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (GameObject* go : Engine::Current().LiveObjects())
        if (go->activeInHierarchy())
            for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
}
template <class T>
const std::vector<Ref<T>>& SceneComponents<T>::Get() {
    Engine& e = Engine::Current();
    if (engine_ == e.serial() && joins_ == e.joins()) return found_;
    engine_ = e.serial();
    joins_ = e.joins();
    found_.clear();
    for (GameObject* go : e.LiveObjects())
        if (!go->destroyed())
            for (T* t : go->GetComponents<T>()) found_.emplace_back(t);
    return found_;
}
}  // namespace convoy
