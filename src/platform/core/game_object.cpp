#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/transcript.h"

namespace convoy {

// ---- GameObject ----------------------------------------------------------------------------

GameObject::GameObject() {
    // The transform is wired by hand, without AttachComponent. Element 0 of components_ owns it,
    // and transform_ is a plain alias to it.
    auto* t = new Transform();
    t->gameObject_ = this;
    t->type_ = Registry::Find(typeid(Transform));
    transform_ = t;
    components_.emplace_back(t);
}

// A vector's own destructor promises no element order, hence the explicit pops. They keep
// transform_ valid while the other components are destroyed.
GameObject::~GameObject() {
    // Components go first, last added first; the transform (first) last.
    while (!components_.empty()) components_.pop_back();
}

// The parent link and the inherited active flag are set before Register, so the engine receives an
// object already in place. Under an inactive parent the new object has activeSelf_ true but
// activeInHierarchy_ false.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto* go = new GameObject();
    go->name = std::move(name);
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
    }
    go->activeInHierarchy_ = parent ? parent->gameObject().activeInHierarchy() : true;
    if (parent && !parent->gameObject().live_) return go;  // built into a detached tree
    Engine::Current().Register(go);
    return go;
}

GameObject* GameObject::CreateDetached(std::string name) {
    auto* go = new GameObject();
    go->name = std::move(name);
    return go;
}

void GameObject::DeleteDetached(GameObject* root) {
    if (!root) return;
    std::vector<GameObject*> all;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        for (Transform* t : g->transform().children()) collect(&t->gameObject());
        all.push_back(g);
    };
    collect(root);
    for (GameObject* g : all) {
        g->transform().SetParentDetached(nullptr);
        delete g;
    }
}

// Takes ownership of c. Without type info the mask falls back to kHookAll, because a clear bit
// would claim that the hook is absent.
void GameObject::AttachComponentDetached(Component* c, const TypeInfo* type) {
    c->gameObject_ = this;
    c->type_ = type;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->hooks_ = type ? type->hooks : kHookAll;
        AddHooks(b->hooks_);
    }
    components_.emplace_back(c);
}

// The mask is a parameter because the template AddComponent computes it from the C++ type, which
// need not be registered.
void GameObject::AttachComponent(Component* c, const TypeInfo* type, uint32_t hooks) {
    c->gameObject_ = this;
    c->type_ = type;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->hooks_ = hooks;
        AddHooks(hooks);
    }
    components_.emplace_back(c);
    // Told last, when the component is already owned and carries its mask, so a lookup made from
    // the engine call can find it.
    if (live_) Engine::Current().OnComponentAdded(c);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* t = Registry::Find(typeName);
    // A type can be registered without a factory. That is reported like an unknown name, and
    // nothing is attached.
    if (!t || !t->create) {
        Debug::LogError("AddComponent: unknown component type " + std::string(typeName));
        return nullptr;
    }
    Component* c = t->create();
    AttachComponent(c, t, t->hooks);
    return c;
}

// Returns the first match in attachment order. Components without type info cannot match here,
// though the template version may still find them.
Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* t = Registry::Find(typeName);
    if (!t) return nullptr;
    for (auto& c : components_)
        if (c->typeInfo() && c->typeInfo()->IsA(t)) return c.get();
    return nullptr;
}

// Visits the whole subtree, even where nothing changed, and lists a flipped parent ahead of its
// children. Each activeSelf_ is left alone, so a child switched off by its parent comes back with
// it, while one switched off itself stays off.
void GameObject::RefreshActive(bool parentActive, std::vector<GameObject*>* changed) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_ && changed) changed->push_back(this);
    activeInHierarchy_ = now;
    for (Transform* t : transform_->children()) t->gameObject().RefreshActive(now, changed);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool was = activeInHierarchy_;
    Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true, nullptr);
    if (!live_) return;
    if (Transcript::Enabled())
        TranscriptEvent("active").Add("path", Path()).Add("value", active).Emit();
    if (was == activeInHierarchy_) return;
    if (activeInHierarchy_)
        Engine::Current().ActivateHierarchy(this);
    else
        Engine::Current().DeactivateHierarchy(this);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (Transform* t = transform_->parent(); t; t = t->parent())
        p = t->gameObject().name + "/" + p;
    return p;
}

// Splits the path at its first slash: "Canvas/HUD/Speed" searches live objects for "Canvas", then
// hands "HUD/Speed" to Transform::Find. If the rest does not resolve under one match, the search
// goes on to the next object of that name.
GameObject* GameObject::Find(std::string_view name) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (!name.empty() && name.front() == '/') name.remove_prefix(1);
    size_t slash = name.find('/');
    std::string_view first = name.substr(0, slash);
    auto descend = [&](GameObject* go) -> GameObject* {
        // Must come first: without a slash there is no remainder to cut off, and slash + 1 would
        // wrap round to 0.
        if (slash == std::string_view::npos) return go;
        Transform* t = go->transform().Find(name.substr(slash + 1));
        return t && t->gameObject().activeInHierarchy() ? &t->gameObject() : nullptr;
    };
    // Roots first, so that a path from the scene root wins.
    for (GameObject* go : e->LiveObjects())
        if (!go->transform().parent() && go->activeInHierarchy_ && go->name == first)
            if (GameObject* r = descend(go)) return r;
    for (GameObject* go : e->LiveObjects())
        if (go->transform().parent() && go->activeInHierarchy_ && go->name == first)
            if (GameObject* r = descend(go)) return r;
    return nullptr;
}

// Objects already queued for destruction still sit among the live ones, so they are filtered out
// here.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    for (GameObject* go : e->LiveObjects())
        if (go->activeInHierarchy_ && go->tag == tag && !go->destroyPending_) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine* e = Engine::CurrentOrNull();
    if (!e) return out;
    for (GameObject* go : e->LiveObjects())
        if (go->activeInHierarchy_ && go->tag == tag && !go->destroyPending_) out.push_back(go);
    return out;
}

// Null is ignored, and a zero or negative delay goes straight to the ordinary queue.
void Destroy(GameObject* object, float delay) {
    if (!object) return;
    if (delay > 0)
        Engine::Current().QueueDestroyDelayed(object, delay);
    else
        Engine::Current().QueueDestroy(object);
}

void Destroy(Component* component) {
    if (component) Engine::Current().QueueDestroy(component);
}

// ---- Component / Behaviour -----------------------------------------------------------------

Component::~Component() = default;
Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->tag == t;
}
const std::string& Component::TypeName() const {
    static const std::string none;
    return type_ ? type_->name : none;
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    GameObject& go = gameObject();
    // An object on its way out is not woken again by a hook that runs as it goes (its OnEnable
    // would have no OnDisable to follow it).
    if (!go.isLive() || !go.activeInHierarchy() || removed_ || (on && go.destroyPending_)) return;
    if (on)
        Engine::Current().EnableBehaviour(this);
    else
        Engine::Current().DisableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine, std::string name) {
    if (!gameObject().activeInHierarchy() || removed_) {
        std::string what = name.empty()        ? "A routine"
                           : name[0] == '\x01' ? "Invoke"
                                               : "Routine " + name;
        Debug::LogWarning(what + " could not start: " + gameObject().Path() + " is inactive");
        return {};
    }
    return Engine::Current().routines().Start(std::move(routine), this, std::move(name));
}

// The routine is started under opName, which is the name to give StopCoroutine later.
RoutineHandle Behaviour::StartCoroutine(std::string_view opName, const Data& arg) {
    const OpInfo* op = typeInfo() ? typeInfo()->Op(opName) : nullptr;
    if (!op || !op->routine) {
        Debug::LogError("StartCoroutine: " + TypeName() + " has no routine " + std::string(opName));
        return {};
    }
    OpArg a{arg, {}};
    return StartCoroutine(op->start(typeInfo()->self(this), a), std::string(opName));
}

void Behaviour::StopCoroutine(std::string_view name) {
    Engine::Current().routines().StopNamed(this, name);
}
void Behaviour::StopCoroutine(RoutineHandle handle) {
    Engine::Current().routines().Stop(handle);
}
void Behaviour::StopAllCoroutines() {
    Engine::Current().routines().StopAllOf(this);
}

namespace {
// Shared by all Invoke calls, so CancelInvoke needs no operation name. The control character keeps
// it apart from ordinary routine names.
constexpr const char* kInvokeName = "\x01invoke";
// op is held by value because the coroutine outlives the call that made it. It is looked up only
// after the wait, so an unknown name is reported then, not when Invoke is called.
Routine InvokeLater(Behaviour* self, std::string op, float seconds) {
    co_await Wait(seconds);
    std::string error;
    if (!Registry::Call(*self, op, {}, &error)) Debug::LogError("Invoke: " + error);
}
}  // namespace

void Behaviour::Invoke(std::string opName, float seconds) {
    StartCoroutine(InvokeLater(this, std::move(opName), seconds), kInvokeName);
}
void Behaviour::CancelInvoke() {
    StopCoroutine(kInvokeName);
}

// ---- Transform -----------------------------------------------------------------------------

Vector3 Transform::ComposedPosition() const {
    // Each step up applies the parent's scale, then its rotation, then its offset. A local x of 1
    // under an unrotated parent at x 5 with scale 2 ends at 5 + 2 * 1 = 7.
    Vector3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
    return p;
}

Quaternion Transform::ComposedRotation() const {
    Quaternion q = localRotation_;
    // Ancestors multiply from the left, since their rotation applies after the child's.
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

// Multiplies axis by axis and leaves rotations out: x scales of 2 and 3 give 6.
Vector3 Transform::ComposedScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local. Normalizing keeps rounding errors from piling up over
    // repeated turns.
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).normalized();
    Touch();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), p);
}

// Undoes TransformPoint in reverse order: offset, rotation, scale. An axis with scale near 0 is
// divided by 1 instead, which keeps the result from becoming infinite.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Vector3 local = rotation().Inverse() * (p - position());
    Vector3 s = lossyScale();
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
    return {local.x / safe(s.x), local.y / safe(s.y), local.z / safe(s.z)};
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::Translate(const Vector3& d, bool worldSpace) {
    // Local mode turns d but does not scale it, so the distance moved is the length of d in world
    // units.
    SetPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::Rotate(const Vector3& euler, bool worldSpace) {
    Quaternion q = Quaternion::Euler(euler);
    // The side of the product decides the axes: on the left q turns about world axes, on the right
    // about the transform's own.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::Rotate(const Vector3& axis, float degrees, bool worldSpace) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

// Swings the offset from point, then turns the transform by the same amount. Half a turn about y
// through the origin takes (1, 0, 0) to (-1, 0, 0) and leaves it facing the other way.
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    Vector3 wp = position();
    Quaternion wr = rotation();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (watched_ && parent_) parent_->Watch();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
    }
    Touch();
    GameObject& go = gameObject();
    bool was = go.activeInHierarchy_;
    go.RefreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : true, nullptr);
    if (!go.live_ || was == go.activeInHierarchy_) return;
    if (go.activeInHierarchy_)
        Engine::Current().ActivateHierarchy(&go);
    else
        Engine::Current().DeactivateHierarchy(&go);
}

void Transform::SetParentDetached(Transform* parent) {
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (watched_) {
        if (parent_) parent_->Watch();
        ++watchedChanges_;  // its version is now summed over other parents
    }
    GameObject& go = gameObject();
    go.activeInHierarchy_ =
        go.activeSelf_ && (!parent_ || parent_->gameObject().activeInHierarchy_);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, when one sibling fewer is listed. With three children, index 9
    // becomes 2, which is the last place.
    i = std::clamp(i, 0, int(s.size()));
    s.insert(s.begin() + i, this);
}

// A transform counts as a child of itself; SetParent's loop check relies on the walk up from the
// candidate parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Sums the counters up to the root, so a step in an ancestor shows here too: 3 here and 5 in the
// parent give 8, then 9 after either advances by one.
uint64_t Transform::ComposedVersion() const {
    uint64_t v = ownVersion_;
    for (const Transform* t = parent_; t; t = t->parent_) v += t->ownVersion_;
    return v;
}

}  // namespace convoy
