// The physics world: Bullet behind the scene's Rigidbody and Collider components.
//
// Each fixed step: SyncIn (new, removed and changed colliders and bodies, objects moved by their
// Transform, velocities and forces from the API), one Bullet step of exactly the fixed delta,
// SyncOut (dynamic bodies' poses and velocities back to the scene), then Report: the contact
// manifolds Bullet keeps for overlapping broadphase pairs are turned into touching collider
// pairs, compared with the last step's, and the enter / stay / exit callbacks go out. The work
// is proportional to the overlapping pairs, not to all pairs; a sleeping body keeps its
// manifolds, so one resting in a trigger is still reported every step.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/physics/broadphase.h"
#include "platform/physics/narrowphase.h"
#include "platform/physics/physics_internal.h"

namespace convoy {
namespace phys {

namespace {

constexpr int kKindCollider = 1;
constexpr int kKindBody = 2;
constexpr float kTouchDistance = 0.005f;  // contact points closer than this count as touching
// Broadphase group bit of the solids nothing moves by force (static colliders, kinematic
// bodies): two of them never pair. Our queries choose their own candidates, so the bit means
// nothing to them.
constexpr int kPassiveGroup = 1 << 14;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

struct Info {
    ColRec* col = nullptr;
    BodyRec* body = nullptr;  // the rigid body the object belongs to (own or attached)
    bool trigger = false;
    bool noShape = false;
    int layer = 0;
};

Info InfoOf(const btCollisionObject* o) {
    Info i;
    if (o->getUserIndex() == kKindCollider) {
        i.col = static_cast<ColRec*>(o->getUserPointer());
        i.body = i.col->body;
        i.trigger = i.col->trigger;
        i.layer = i.col->layer;
    } else if (o->getUserIndex() == kKindBody) {
        i.body = static_cast<BodyRec*>(o->getUserPointer());
        i.noShape = i.body->solids.empty();
        i.layer = i.body->layer;
    } else {
        i.noShape = true;
    }
    return i;
}

// The layers an object's colliders are on (a body's: its solid children's), as the broadphase
// files it for searches.
uint32_t LayersOf(const btCollisionObject& o) {
    if (o.getUserIndex() == kKindCollider)
        return 1u << (static_cast<const ColRec*>(o.getUserPointer())->layer & 31);
    if (o.getUserIndex() == kKindBody) {
        uint32_t layers = 0;
        for (const ColRec* s : static_cast<const BodyRec*>(o.getUserPointer())->solids)
            layers |= 1u << (s->layer & 31);
        return layers;
    }
    return ~0u;
}

// A query's wishes told to the broadphase for the length of one search.
struct SearchFor {
    SplitBroadphase& bp;
    SearchFor(btBroadphaseInterface& b, int layerMask, bool triggers)
        : bp(static_cast<SplitBroadphase&>(b)) {
        bp.wanted = {uint32_t(layerMask), triggers};
    }
    ~SearchFor() { bp.wanted = {}; }
};

struct Filter : btOverlapFilterCallback {
    PhysicsWorld* w = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Told apart by their proxies alone (a crowd of walkers meets itself all the time).
        if (p0->m_collisionFilterGroup & p1->m_collisionFilterGroup & kPassiveGroup) return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        Info a = InfoOf(o0), b = InfoOf(o1);
        if (a.noShape || b.noShape) return false;
        if (a.body && a.body == b.body) return false;
        if (!a.body && !b.body) return false;
        bool dynA = a.body && !a.body->kinematic, dynB = b.body && !b.body->kinematic;
        if (!dynA && !dynB && !a.trigger && !b.trigger) return false;
        if (w->ignoredLayers[a.layer & 31] & (1u << (b.layer & 31))) return false;
        if (!w->ignoredPairs.empty() && w->PairIgnored(o0, o1)) return false;
        return true;
    }
};

// Linear drag (1/s), as component engines define it, turned into Bullet's damping fraction per
// second at the fixed step.
float DampingFor(float drag, float dt) {
    if (drag <= 0) return 0;
    float keep = std::pow(1.0f + drag * dt, -1.0f / dt);
    return std::clamp(1.0f - keep, 0.0f, 1.0f);
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// Calls a hook on every enabled behaviour of an object; what escapes a hook is logged with the
// object's path and the others still get theirs.
template <class F>
void CallHooks(GameObject& go, const F& fn, const char* hook) {
    auto& comps = go.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        // Only behaviours can be switched on and off (a cheap test in place of a cast on every
        // component of every touching pair, every step).
        Component* c = comps[i].get();
        if (!c->HasEnabled()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (!b->enabled() || !go.activeInHierarchy()) continue;
        try {
            fn(*b);
        } catch (const std::exception& e) {
            Debug::LogError(std::string(hook) + " on " + go.Path() + " (" + b->TypeName() +
                            ") failed: " + e.what());
        } catch (...) {
            Debug::LogError(std::string(hook) + " on " + go.Path() + " (" + b->TypeName() +
                            ") failed");
        }
    }
}

// The dynamics world with the kinematic bookkeeping done by the physics world, which knows
// which bodies it moved (Bullet's own visits every object every step).
class KinematicWorld : public btDiscreteDynamicsWorld {
  public:
    KinematicWorld(PhysicsWorld* owner, btDispatcher* d, btBroadphaseInterface* b,
                   btConstraintSolver* s, btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

    // Objects only the physics world moves (static colliders, triggers, kinematic bodies) are
    // filed in the broadphase but kept off Bullet's list of objects: its per-object passes
    // (bounding boxes, islands, activation) then visit the dynamic bodies alone, and the physics
    // world refreshes the boxes of what it moves as it moves them.
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        if (!o->isStaticOrKinematicObject()) {
            btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
            return;
        }
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        o->setBroadphaseHandle(getBroadphase()->createProxy(
            lo, hi, o->getCollisionShape()->getShapeType(), o, group, mask, m_dispatcher1));
    }
    void removeCollisionObject(btCollisionObject* o) override {
        if (o->getWorldArrayIndex() < 0) return Unfile(o);
        static_cast<PairDispatcher*>(m_dispatcher1)->Forget(o);
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    void removeRigidBody(btRigidBody* b) override {
        if (b->getWorldArrayIndex() < 0) return Unfile(b);
        static_cast<PairDispatcher*>(m_dispatcher1)->Forget(b);
        btDiscreteDynamicsWorld::removeRigidBody(b);
    }

  protected:
    // The velocities kinematic bodies move with are set by the sync before the step, in the
    // same visit that moves them (Bullet's own visits every object).
    void saveKinematicState(btScalar) override {}
    // Islands and the solver are for dynamic bodies, the only objects on Bullet's list: with
    // none there (a crowd of walkers among zones) there is nothing to group or to solve, and
    // Bullet would still walk every contact manifold to find that out.
    void calculateSimulationIslands() override {
        if (getNumCollisionObjects() > 0 || getNumConstraints() > 0)
            btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
    void solveConstraints(btContactSolverInfo& info) override {
        if (getNumCollisionObjects() > 0 || getNumConstraints() > 0)
            btDiscreteDynamicsWorld::solveConstraints(info);
    }

  private:
    void Unfile(btCollisionObject* o) {
        static_cast<PairDispatcher*>(m_dispatcher1)->Forget(o);
        btBroadphaseProxy* bp = o->getBroadphaseHandle();
        if (!bp) return;
        getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(bp, m_dispatcher1);
        getBroadphase()->destroyProxy(bp, m_dispatcher1);
        o->setBroadphaseHandle(nullptr);
    }

    PhysicsWorld* owner_;
};

}  // namespace

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    config_->setPlaneConvexMultipointIterations(
        3, 3);  // a box resting on the ground plane gets all its corners
    auto dispatcher = std::make_unique<PairDispatcher>(config_.get());
    dispatcher->touchDistance = kTouchDistance;
    dispatcher_ = std::move(dispatcher);
    dispatcher_->setNearCallback(&SplitBroadphase::NearCallback);
    // Passive solids (static colliders, kinematic bodies) are kept apart from the rest: a crowd
    // of walkers never searches itself.
    auto split = std::make_unique<SplitBroadphase>(kPassiveGroup);
    split->layersOf = &LayersOf;
    broadphase_ = std::move(split);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<KinematicWorld>(this, dispatcher_.get(), broadphase_.get(),
                                              solver_.get(), config_.get());
    gravity_ = Physics::gravity();
    world_->setGravity(ToBt(gravity_));
    world_->setForceUpdateAllAabbs(false);
    // Spheres against boxes (walkers in zones) without the general convex solver.
    sphereBox_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere_->m_swapped = true;
    dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             sphereBox_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                             boxSphere_.get());
    auto f = std::make_unique<Filter>();
    f->w = this;
    filter_ = std::move(f);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    emptyShape_ = std::make_unique<btEmptyShape>();
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& r : colliders_)
        if (!r->dead) {
            UnbuildCollider(*r);
            if (Object::Resolve(r->id)) r->col->worldHandle = nullptr;
        }
    for (auto& b : bodies_)
        if (!b->dead) {
            if (b->inWorld) world_->removeRigidBody(b->body.get());
            if (Object::Resolve(b->id)) b->rb->worldHandle = nullptr;
        }
    world_.reset();
}

PhysicsWorld* PhysicsWorld::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<PhysicsWorld>() : nullptr;
}

// ---- registration ---------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->worldHandle) return;
    // Something switched off since the last sync leaves its record for this one.
    if (needCompact_ && !reporting_ && !stepping_) Compact();
    std::unique_ptr<ColRec> r;
    if (freeColliders_.empty()) {
        r = std::make_unique<ColRec>();
    } else {
        // A record gone from the world, as new but for its Bullet object and shape.
        r = std::move(freeColliders_.back());
        freeColliders_.pop_back();
        auto obj = std::move(r->spareObj);
        auto shape = std::move(r->shape);
        const ColRec::Made made = r->made;
        *r = ColRec();
        r->spareObj = std::move(obj);
        if (made.valid) {
            r->shape = std::move(shape);
            r->made = made;
        }
    }
    r->col = c;
    r->tf = &c->transform();
    r->go = &c->gameObject();
    r->id = c->id();
    r->seq = nextSeq_++;
    c->worldHandle = r.get();
    unbuilt_.push_back(r.get());
    colliders_.push_back(std::move(r));
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    auto* r = static_cast<ColRec*>(c->worldHandle);
    if (!r) return;
    UnbuildCollider(*r);
    r->dead = true;
    c->worldHandle = nullptr;
    needCompact_ = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->worldHandle) return;
    if (needCompact_ && !reporting_ && !stepping_) Compact();
    std::unique_ptr<BodyRec> b;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    if (freeBodies_.empty()) {
        b = std::make_unique<BodyRec>();
    } else {
        // A record gone from the world, as new but for the memory of its Bullet body and an
        // empty compound.
        b = std::move(freeBodies_.back());
        freeBodies_.pop_back();
        body = std::move(b->body);
        if (b->compound && b->compound->getNumChildShapes() == 0) compound = std::move(b->compound);
        *b = BodyRec();
        b->compound = std::move(compound);
    }
    b->rb = rb;
    b->tf = &rb->transform();
    b->id = rb->id();
    b->serial = nextSerial_++;
    btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, emptyShape_.get(),
                                                btVector3(1, 1, 1));
    if (body) {
        body->~btRigidBody();
        new (body.get()) btRigidBody(ci);
        b->body = std::move(body);
    } else {
        b->body = std::make_unique<btRigidBody>(ci);
    }
    b->body->setUserPointer(b.get());
    b->body->setUserIndex(kKindBody);
    MarkShapeDirty(*b);
    b->version = ~uint64_t(0);
    b->lastVelocity = rb->velocity;
    b->lastAngular = rb->angularVelocity;
    b->body->setLinearVelocity(ToBt(rb->velocity));
    b->body->setAngularVelocity(ToBt(rb->angularVelocity));
    rb->worldHandle = b.get();
    bodies_.push_back(std::move(b));
    attachDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    auto* b = static_cast<BodyRec*>(rb->worldHandle);
    if (!b) return;
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->inWorld = false;
    b->dead = true;
    rb->worldHandle = nullptr;
    for (ColRec* s : b->solids) s->childIndex = -1;
    b->solids.clear();
    b->solo = nullptr;
    // Colliders that belonged to it are rebuilt static (or onto a parent body).
    std::vector<ColRec*> riders;
    riders.swap(b->attached);
    for (ColRec* r : riders)
        if (!r->dead && r->body == b) {
            UnbuildCollider(*r);
            r->body = nullptr;
            unbuilt_.push_back(r);
        }
    needCompact_ = true;
    attachDirty_ = true;
}

// ---- building -------------------------------------------------------------------------------

std::unique_ptr<btCollisionShape> PhysicsWorld::MakeShape(ColRec& r) {
    Collider* c = r.col;
    Vector3 s = r.scale;
    float maxS = std::max(s.x, std::max(s.y, s.z));
    r.parts.clear();
    switch (c->shape()) {
        case Collider::Shape::Box: {
            auto* box = static_cast<BoxCollider*>(c);
            Vector3 h = Vector3::Scale(box->size, s) * 0.5f;
            h = {std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)};
            auto shape = std::make_unique<btBoxShape>(ToBt(h));
            float m = std::min({0.04f, h.x * 0.2f, h.y * 0.2f, h.z * 0.2f});
            shape->setMargin(m);
            return shape;
        }
        case Collider::Shape::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(1e-3f, static_cast<SphereCollider*>(c)->radius * maxS));
        case Collider::Shape::Capsule: {
            auto* cap = static_cast<CapsuleCollider*>(c);
            float radius = std::max(1e-3f, cap->radius * maxS);
            float len =
                std::max(0.0f, cap->height * s[std::clamp(cap->direction, 0, 2)] - 2 * radius);
            if (cap->direction == 0) return std::make_unique<btCapsuleShapeX>(radius, len);
            if (cap->direction == 2) return std::make_unique<btCapsuleShapeZ>(radius, len);
            return std::make_unique<btCapsuleShape>(radius, len);
        }
        case Collider::Shape::Mesh: {
            auto* mesh = static_cast<MeshCollider*>(c);
            if (mesh->boxes.empty())
                return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
            auto compound = std::make_unique<btCompoundShape>();
            for (const GroundBox& gb : mesh->boxes) {
                Vector3 h = Vector3::Scale(gb.size, s) * 0.5f;
                h = {std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)};
                auto part = std::make_unique<btBoxShape>(ToBt(h));
                part->setMargin(std::min({0.04f, h.x * 0.2f, h.y * 0.2f, h.z * 0.2f}));
                btTransform t(ToBt(Quaternion::Euler(gb.rotation)),
                              ToBt(Vector3::Scale(gb.center, s)));
                compound->addChildShape(t, part.get());
                r.parts.push_back(std::move(part));
            }
            return compound;
        }
    }
    return nullptr;
}

// The record's shape for what it is built from now: the one it has when that is the same (a
// collider switched off and on again), else a new one.
void PhysicsWorld::TakeShape(ColRec& r) {
    ColRec::Made now;
    now.kind = r.col->shape();
    now.extents = r.extents;
    now.scale = r.scale;
    if (now.kind == Collider::Shape::Capsule)
        now.direction = static_cast<CapsuleCollider*>(r.col)->direction;
    now.valid = now.kind != Collider::Shape::Mesh;  // boxes of a mesh are made anew
    if (r.shape && now.valid && r.made == now) return;
    r.shape = MakeShape(r);
    r.made = now;
}

btTransform PhysicsWorld::ColliderPose(const ColRec& r) const {
    const Transform& t = r.col->transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(r.center)));
}

static btTransform BodyFrame(const Rigidbody& rb) {
    const Transform& t = rb.transform();
    Quaternion q = t.rotation();
    return btTransform(ToBt(q), ToBt(t.position() + q * rb.centerOfMass));
}

static Rigidbody* NearestBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (rb->worldHandle) return rb;
    return nullptr;
}

static uint64_t RelativeVersion(const Collider& c, const BodyRec* b) {
    uint64_t v = c.transform().version();
    return b ? v - b->rb->transform().version() : v;
}

// What tells that a collider moved: a solid child of a body only counts moves against its body
// (the body carries it); anything with an object of its own counts every move.
// (From the records' own transform pointers: the sync asks it of every static collider, every
// step.)
static uint64_t MoveVersion(const ColRec& r) {
    uint64_t v = r.tf->version();
    return r.body && !r.trigger ? v - r.body->tf->version() : v;
}

void PhysicsWorld::BuildCollider(ColRec& r) {
    Collider* c = r.col;
    Rigidbody* rb = NearestBody(*c);
    r.body = rb ? BodyOf(rb) : nullptr;
    r.trigger = c->isTrigger;
    r.center = c->center;
    r.extents = c->LocalExtents();
    Vector3 ls = c->transform().lossyScale();
    r.scale = {std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)};
    r.layer = c->gameObject().layer;
    r.onBodyObject = r.body && !r.trigger && r.tf == r.body->tf;
    r.bodyGo = r.body && r.body->tf != r.tf ? &r.body->rb->gameObject() : nullptr;
    r.hearEpoch = 0;
    r.serial = nextSerial_++;
    r.version = MoveVersion(r);
    r.built = true;
    if (!r.body) c->transform().Watch();  // the statics' sync counts on it
    if (r.body)
        r.body->attached.push_back(&r);
    else if (!r.inStatics) {
        r.inStatics = true;
        statics_.push_back(&r);
    }
    if (r.body && !r.trigger) {
        if (c->shape() == Collider::Shape::Mesh && static_cast<MeshCollider*>(c)->boxes.empty()) {
            Debug::LogWarning("MeshCollider on " + c->gameObject().Path() +
                              ": a ground plane cannot ride on a rigid body; give it boxes");
            return;
        }
        MarkShapeDirty(*r.body);
        return;
    }
    TakeShape(r);
    if (r.spareObj) {
        r.spareObj->~btCollisionObject();
        new (r.spareObj.get()) btCollisionObject();
        r.obj = std::move(r.spareObj);
    } else {
        r.obj = std::make_unique<btCollisionObject>();
    }
    r.obj->setCollisionShape(r.shape.get());
    r.obj->setWorldTransform(ColliderPose(r));
    r.obj->setUserPointer(&r);
    r.obj->setUserIndex(kKindCollider);
    int flags = r.obj->getCollisionFlags();
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        r.obj->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        r.obj->setActivationState(ISLAND_SLEEPING);
    }
    r.obj->setCollisionFlags(flags);
    int group = btBroadphaseProxy::StaticFilter | (!r.body && !r.trigger ? kPassiveGroup : 0);
    world_->addCollisionObject(r.obj.get(), group, kStaticMask);
}

void PhysicsWorld::UnbuildCollider(ColRec& r) {
    if (!r.built) return;
    r.built = false;
    if (r.body) {
        auto& a = r.body->attached;
        a.erase(std::remove(a.begin(), a.end(), &r), a.end());
    }
    if (r.obj) {
        world_->removeCollisionObject(r.obj.get());
        wokenStatics_.erase(std::remove(wokenStatics_.begin(), wokenStatics_.end(), r.obj.get()),
                            wokenStatics_.end());
        r.spareObj = std::move(r.obj);
    }
    if (r.body && (r.childIndex >= 0 || !r.trigger)) MarkShapeDirty(*r.body);
    r.childIndex = -1;
}

void PhysicsWorld::AttachColliders() {
    attachDirty_ = false;
    for (auto& r : colliders_) {
        if (r->dead || !r->built) continue;
        Rigidbody* rb = NearestBody(*r->col);
        BodyRec* b = rb ? BodyOf(rb) : nullptr;
        if (b == r->body) continue;
        UnbuildCollider(*r);
        unbuilt_.push_back(r.get());
    }
}

void PhysicsWorld::ApplyBodySettings(BodyRec& b, bool force) {
    Rigidbody& rb = *b.rb;
    // Nothing changed (every body, every step): one look at the settings.
    if (!force && rb.isKinematic == b.kinematic && rb.mass == b.massSetting &&
        rb.useGravity == b.gravity && rb.constraints == b.constraints && rb.drag == b.drag &&
        rb.angularDrag == b.angularDrag && rb.sleepThreshold == b.sleep &&
        rb.centerOfMass == b.com && rb.gameObject().layer == b.layer)
        return;
    btRigidBody& body = *b.body;
    float dt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
    if (force || rb.isKinematic != b.kinematic) {
        b.kinematic = rb.isKinematic;
        MarkShapeDirty(b);  // re-added: its pairs are filtered again
    }
    if (force || rb.mass != b.massSetting) {
        b.massSetting = rb.mass;
        b.mass = std::max(rb.mass, 1e-4f);
        MarkShapeDirty(b);  // mass and inertia are set with the shape
    }
    if (force || rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (b.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity_));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        body.activate(true);
    }
    if (force || rb.constraints != b.constraints) {
        b.constraints = rb.constraints;
        auto on = [&](RigidbodyConstraints f) { return HasFlag(b.constraints, f) ? 0.0f : 1.0f; };
        btVector3 lin(on(RigidbodyConstraints::FreezePositionX),
                      on(RigidbodyConstraints::FreezePositionY),
                      on(RigidbodyConstraints::FreezePositionZ));
        btVector3 ang(on(RigidbodyConstraints::FreezeRotationX),
                      on(RigidbodyConstraints::FreezeRotationY),
                      on(RigidbodyConstraints::FreezeRotationZ));
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
        body.activate(true);
    }
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
    }
    if (force || rb.sleepThreshold != b.sleep) {
        b.sleep = rb.sleepThreshold;
        body.setSleepingThresholds(std::max(0.0f, b.sleep), std::max(0.05f, b.sleep * 2));
    }
    if (force || !(rb.centerOfMass == b.com)) {
        b.com = rb.centerOfMass;
        MarkShapeDirty(b);
    }
    int layer = rb.gameObject().layer;
    if (layer != b.layer) {
        b.layer = layer;
        MarkShapeDirty(b);
    }
}

void PhysicsWorld::RebuildBodyShape(BodyRec& b) {
    b.shapeDirty = false;
    btRigidBody& body = *b.body;
    btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
    if (b.inWorld) world_->removeRigidBody(&body);
    b.inWorld = false;
    btTransform frame = BodyFrame(*b.rb);
    btTransform inv = frame.inverse();
    std::unique_ptr<btCompoundShape> compound;
    if (b.solids.empty() && b.compound && b.compound->getNumChildShapes() == 0)
        compound = std::move(b.compound);  // nothing to put in it, as before
    else
        compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
    int i = 0;
    for (ColRec* s : b.solids) {
        TakeShape(*s);
        s->childIndex = i++;
        compound->addChildShape(inv * ColliderPose(*s), s->shape.get());
        s->version = RelativeVersion(*s->col, &b);
    }
    b.solo = b.solids.size() == 1 ? b.solids[0] : nullptr;
    btCollisionShape* shape =
        b.solids.empty() ? static_cast<btCollisionShape*>(emptyShape_.get()) : compound.get();
    // One shape sitting at the body's own frame needs no compound around it.
    if (b.solids.size() == 1) {
        btTransform local = inv * ColliderPose(*b.solids[0]);
        btQuaternion q = local.getRotation();
        if (local.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-6f)
            shape = b.solids[0]->shape.get();
    }
    body.setCollisionShape(shape);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
        v = w = btVector3(0, 0, 0);
    } else {
        body.setCollisionFlags(flags);
        btVector3 inertia(1, 1, 1);
        if (!b.solids.empty())
            shape->calculateLocalInertia(b.mass, inertia);
        else
            inertia *= b.mass * 0.1f;
        body.setMassProps(b.mass, inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    body.updateInertiaTensor();
    body.setWorldTransform(frame);
    body.setInterpolationWorldTransform(frame);
    b.stepOrigin = FromBt(frame.getOrigin());
    b.stepVelocity = Vector3::zero();
    b.stepSpinning = false;
    b.basisKnown = false;
    b.compound = std::move(compound);
    if (b.kinematic) {
        // Only we move a kinematic body: it joins the collision world alone, with the filter
        // groups Bullet gives kinematic bodies (and our passive bit), so that Bullet's passes
        // over its dynamic bodies (gravity, prediction, integration, forces, sleeping) never
        // visit it. Crowds of walkers cost their collision detection and nothing else.
        // removeRigidBody takes it out again.
        world_->addCollisionObject(&body, btBroadphaseProxy::StaticFilter | kPassiveGroup,
                                   kStaticMask);
    } else {
        world_->addRigidBody(&body);
    }
    b.proxy = body.getBroadphaseHandle();
    // addRigidBody resets gravity on dynamic bodies.
    if (!b.gravity) body.setGravity(btVector3(0, 0, 0));
    body.setLinearVelocity(v);
    body.setAngularVelocity(w);
    b.inWorld = true;
    b.version = b.rb->transform().version();
}

// Whether a built collider must be rebuilt (its settings changed, or its scale); otherwise a
// move of its own is followed.
// Its settings: they are plain fields, set directly, so they are looked at every time.
static bool SettingsChanged(const ColRec& r) {
    const Collider& c = *r.col;
    return c.isTrigger != r.trigger || !(c.center == r.center) ||
           !(c.LocalExtents() == r.extents) || r.go->layer != r.layer;
}

bool PhysicsWorld::ColliderChanged(ColRec& r) {
    if (SettingsChanged(r)) return true;
    auto rescaled = [&] {
        Vector3 ls = r.tf->lossyScale();
        return !(Vector3{std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)} == r.scale);
    };
    if (r.onBodyObject) {
        // Its body carries it; a change of its transform can only change its size (a new
        // scale). Its version is kept whole here, not relative to the body's.
        uint64_t v = r.tf->version();
        if (v == r.version) return false;
        r.version = v;
        return rescaled();
    }
    uint64_t v = MoveVersion(r);
    if (v == r.version) return false;
    r.version = v;
    if (rescaled()) return true;
    if (r.obj) {
        r.obj->setWorldTransform(ColliderPose(r));
        world_->updateSingleAabb(r.obj.get());
        if (!r.body) {
            r.obj->setActivationState(ACTIVE_TAG);
            wokenStatics_.push_back(r.obj.get());
        }
    } else if (r.body) {
        MarkShapeDirty(*r.body);  // moved against its body
    }
    return false;
}

// Dead records leave the lists; they are kept to be used again.
void PhysicsWorld::Compact() {
    needCompact_ = false;
    unbuilt_.erase(
        std::remove_if(unbuilt_.begin(), unbuilt_.end(), [](ColRec* r) { return r->dead; }),
        unbuilt_.end());
    statics_.erase(std::remove_if(statics_.begin(), statics_.end(),
                                  [](ColRec* r) {
                                      if (!r->dead && r->built && !r->body) return false;
                                      r->inStatics = false;
                                      return true;
                                  }),
                   statics_.end());
    // Dead records are kept to be used again.
    auto sweep = [](auto& live, auto& spare) {
        size_t w = 0;
        for (size_t k = 0; k < live.size(); ++k) {
            if (live[k]->dead)
                spare.push_back(std::move(live[k]));
            else if (w++ != k)
                live[w - 1] = std::move(live[k]);
        }
        live.resize(w);
    };
    sweep(colliders_, freeColliders_);
    sweep(bodies_, freeBodies_);
}

void PhysicsWorld::SyncIn(float stepDt) {
    // Statics woken last step (moved by hand) go back to sleep.
    for (btCollisionObject* o : wokenStatics_) o->setActivationState(ISLAND_SLEEPING);
    wokenStatics_.clear();

    // Records are swept out here, but not under a report (a callback that queries the world
    // syncs it): the report holds on to the ones it found.
    if (needCompact_ && !reporting_) Compact();
    if (attachDirty_) AttachColliders();

    // One visit per body does all it needs: its settings, the colliders riding on it, then its
    // pose and velocities. The step is memory-bound (a crowd of walkers is a few megabytes of
    // scattered records), so each body's records are read once, while they are at hand. A body
    // whose shape must be rebuilt is synced after the rebuild.
    changed_.clear();
    // (The records of the next few bodies are fetched while this one is looked at.)
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (i + kAhead < bodies_.size()) {
            const BodyRec* n = bodies_[i + kAhead].get();
            __builtin_prefetch(n->rb);
            __builtin_prefetch(n->tf);
        }
        if (i + 2 * kAhead < bodies_.size()) __builtin_prefetch(bodies_[i + 2 * kAhead].get());
        BodyRec& b = *bodies_[i];
        if (b.dead) continue;
        ApplyBodySettings(b, b.mass < 0);
        if (!b.attached.empty()) {
            const size_t before = changed_.size();
            for (ColRec* r : b.attached)
                if (ColliderChanged(*r)) changed_.push_back(r);
            for (size_t i = before; i < changed_.size(); ++i) UnbuildCollider(*changed_[i]);
        }
        if (!b.shapeDirty) SyncBody(b, stepDt);
    }
    // Static colliders: when no watched transform changed since the last look, none of them
    // moved and only their settings are looked at (a town's hundreds of statics stand still for
    // good, and walking up each one's parents to find so was most of the sync).
    // Each static's collider, object and transform are scattered in memory: the next few are
    // fetched while this one is looked at.
    const uint64_t watched = Transform::watchedChanges();
    const bool staticsStill = watched == staticsWatched_;
    staticsWatched_ = watched;
    constexpr size_t kStaticsAhead = 6;
    for (size_t i = 0; i < statics_.size(); ++i) {
        if (i + kStaticsAhead < statics_.size()) {
            const ColRec* n = statics_[i + kStaticsAhead];
            __builtin_prefetch(n->col);
            __builtin_prefetch(n->go);
            if (!staticsStill) __builtin_prefetch(n->tf);
        }
        if (i + 2 * kStaticsAhead < statics_.size())
            __builtin_prefetch(statics_[i + 2 * kStaticsAhead]);
        ColRec* r = statics_[i];
        if (r->dead || !r->built || r->body) continue;  // stale entry
        if (staticsStill ? SettingsChanged(*r) : ColliderChanged(*r)) {
            UnbuildCollider(*r);
            changed_.push_back(r);
        }
    }
    // Changed colliders are rebuilt (with a new identity: their overlaps start again), in the
    // order they joined the world.
    if (!changed_.empty()) {
        std::sort(changed_.begin(), changed_.end(),
                  [](const ColRec* a, const ColRec* b) { return a->seq < b->seq; });
        unbuilt_.insert(unbuilt_.end(), changed_.begin(), changed_.end());
        changed_.clear();
    }
    if (!unbuilt_.empty()) {
        std::vector<ColRec*> todo;
        todo.swap(unbuilt_);
        for (ColRec* r : todo)
            if (!r->dead && !r->built) BuildCollider(*r);
    }
    // Bodies whose solid shapes changed get a fresh compound, children in joining order, and are
    // synced from it. One synced above and dirtied since (a collider joined it) is synced again:
    // the rebuild puts it where its transform is, and the second visit finds what is left to do.
    if (shapesDirty_) {
        shapesDirty_ = false;
        for (auto& b : bodies_)
            if (!b->dead && b->shapeDirty) b->solids.clear();
        for (auto& r : colliders_)
            if (!r->dead && r->built && r->body && !r->trigger && r->body->shapeDirty && !r->obj) {
                if (r->col->shape() == Collider::Shape::Mesh &&
                    static_cast<MeshCollider*>(r->col)->boxes.empty())
                    continue;
                r->body->solids.push_back(r.get());
            }
        for (auto& b : bodies_)
            if (!b->dead && b->shapeDirty) {
                RebuildBodyShape(*b);
                SyncBody(*b, stepDt);
            }
    }
    if (stepDt > 0) ++stepStamp_;
}

// A body moved by hand, velocities written, forces added. Before a step (stepDt > 0) a kinematic
// body also gets the velocity it moves with in the step, from how far it was moved since the
// last one, and the Rigidbody reads it at once (nothing runs between this and the step).
void PhysicsWorld::SyncBody(BodyRec& b, float stepDt) {
    if (!b.inWorld) return;
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    uint64_t v = b.tf->version();
    if (v != b.version) {
        b.version = v;
        // The body's frame from its transform; a kinematic body that did not turn keeps its
        // basis (walkers only ever change their position).
        Quaternion q = b.tf->rotation();
        Vector3 p = b.tf->position();
        bool turned = !b.kinematic || !b.basisKnown || !(q == b.basisRot);
        btVector3 origin = ToBt(rb.centerOfMass == Vector3::zero() ? p : p + q * rb.centerOfMass);
        if (turned) {
            btTransform frame(ToBt(q), origin);
            b.basisRot = q;
            b.basisKnown = b.kinematic;
            b.turnStamp = stepStamp_;
            body.setWorldTransform(frame);
            if (!b.kinematic) body.setInterpolationWorldTransform(frame);
            world_->updateSingleAabb(&body);
        } else {
            // A kinematic body that only moved takes its box along.
            btVector3& at = body.getWorldTransform().getOrigin();
            btVector3 shift = origin - at;
            at = origin;
            static_cast<SplitBroadphase*>(broadphase_.get())->Shift(b.proxy, shift);
        }
        if (b.kinematic)
            NoteKinematicMove(b);
        else
            body.activate(true);
    }
    if (b.hasMove || b.hasRotate) {
        btTransform t = body.getWorldTransform();
        Quaternion q = b.hasRotate ? b.moveRot : FromBt(t.getRotation());
        Vector3 p = b.hasMove ? b.movePos : rb.transform().position();
        btTransform target(ToBt(q), ToBt(p + q * rb.centerOfMass));
        b.basisKnown = false;
        b.turnStamp = stepStamp_;
        body.setWorldTransform(target);
        if (!b.kinematic) body.setInterpolationWorldTransform(target);
        world_->updateSingleAabb(&body);
        body.activate(true);
        if (b.kinematic) NoteKinematicMove(b);
    }
    if (!b.kinematic) {
        if (!(rb.velocity == b.lastVelocity)) {
            body.setLinearVelocity(ToBt(rb.velocity) * body.getLinearFactor());
            body.activate(true);
        }
        if (!(rb.angularVelocity == b.lastAngular)) {
            body.setAngularVelocity(ToBt(rb.angularVelocity) * body.getAngularFactor());
            body.activate(true);
        }
        if (b.forced &&
            (!b.force.isZero() || !b.torque.isZero() || !b.dv.isZero() || !b.dw.isZero())) {
            body.applyCentralForce(b.force);
            body.applyTorque(b.torque);
            body.setLinearVelocity(body.getLinearVelocity() + b.dv * body.getLinearFactor());
            body.setAngularVelocity(body.getAngularVelocity() + b.dw * body.getAngularFactor());
            body.activate(true);
        }
        b.preVelocity = FromBt(body.getLinearVelocity());
    } else if (stepDt > 0) {
        // Moved since the last step: the velocity that takes it there in the step. Moved in the
        // step before but not since: at rest again. Neither: at rest already.
        Vector3 lin, ang;
        if (b.movedStamp == stepStamp_ || b.movedStamp + 1 == stepStamp_) {
            const btTransform& to = body.getWorldTransform();
            const Vector3 now = FromBt(to.getOrigin());
            btVector3 a(0, 0, 0);
            if (b.movedStamp == stepStamp_) {
                lin = (now - b.stepOrigin) * (1 / stepDt);
                // Only a basis set since the last step can differ from the one saved then (the
                // interpolation pose keeps the basis of the last step; its position is not kept).
                if (b.turnStamp == stepStamp_) {
                    btTransform& from = body.getInterpolationWorldTransform();
                    if (!(from.getBasis() == to.getBasis())) {
                        btVector3 axis;
                        btScalar angle;
                        btTransformUtil::calculateDiffAxisAngle(from, to, axis, angle);
                        a = axis * (angle / stepDt);
                    }
                    from = to;
                }
            }
            b.stepOrigin = now;
            ang = FromBt(a);
            // Bullet's body already holds the velocities when they did not change. Positions in
            // floats make an even pace differ from step to step, by about the float spacing at
            // that distance from the origin over the step (0.6 cm/s at 600 m).
            const float reach =
                std::max({std::fabs(now.x), std::fabs(now.y), std::fabs(now.z), 1.0f});
            const float drift = 1e-3f * std::max(1.0f, lin.magnitude()) + 4e-7f * reach / stepDt;
            if ((lin - b.stepVelocity).sqrMagnitude() > drift * drift || b.stepSpinning ||
                !a.isZero()) {
                btVector3 l = ToBt(lin);
                body.setLinearVelocity(l);
                body.setAngularVelocity(a);
                body.setInterpolationLinearVelocity(l);
                body.setInterpolationAngularVelocity(a);
                b.stepVelocity = lin;
                b.stepSpinning = !a.isZero();
            }
        }
        b.preVelocity = lin;
        rb.velocity = b.lastVelocity = lin;
        rb.angularVelocity = b.lastAngular = ang;
    }
    if (b.forced) {
        b.force = b.torque = b.dv = b.dw = btVector3(0, 0, 0);
        b.forced = false;
    }
    if (stepDt > 0) {
        b.hasMovedVelocity = false;  // set again by the step's actions
        // SyncOut writes back dynamic bodies and kinematic ones moved by MovePosition.
        if ((!b.kinematic || b.hasMove || b.hasRotate) && b.outStamp != stepStamp_) {
            b.outStamp = stepStamp_;
            syncOut_.push_back(&b);
        }
    }
}

void PhysicsWorld::SyncForQuery() {
    uint64_t key = (uint64_t(Time::frameCount()) << 32) ^ stepStamp_;
    if (key == querySyncKey_ && unbuilt_.empty() && !attachDirty_) return;
    querySyncKey_ = key;
    SyncIn();
}

void PhysicsWorld::NoteKinematicMove(BodyRec& b) {
    b.movedStamp = stepStamp_;
}

// Poses and velocities back to the scene, for the bodies the sync before the step listed:
// dynamic ones, and kinematic ones moved by MovePosition/MoveRotation (the others' velocities
// were set by that sync, and their transforms are where they were put).
void PhysicsWorld::SyncOut() {
    for (BodyRec* bp : syncOut_) {
        BodyRec& b = *bp;
        if (b.dead || !b.inWorld) continue;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            if (b.hasMove || b.hasRotate) {
                const btTransform& t = body.getWorldTransform();
                Quaternion q = FromBt(t.getRotation());
                rb.transform().SetPositionAndRotation(FromBt(t.getOrigin()) - q * rb.centerOfMass,
                                                      q);
                b.version = rb.transform().version();
            }
        } else {
            if (body.isActive() || b.hasMove || b.hasRotate) {
                const btTransform& t = body.getWorldTransform();
                Quaternion q = FromBt(t.getRotation()).normalized();
                rb.transform().SetPositionAndRotation(FromBt(t.getOrigin()) - q * rb.centerOfMass,
                                                      q);
                b.version = rb.transform().version();
                rb.velocity =
                    FromBt(b.hasMovedVelocity ? b.movedVelocity : body.getLinearVelocity());
                rb.angularVelocity = FromBt(body.getAngularVelocity());
            } else {
                rb.velocity = Vector3::zero();
                rb.angularVelocity = Vector3::zero();
            }
            b.lastVelocity = rb.velocity;
            b.lastAngular = rb.angularVelocity;
        }
        b.hasMove = b.hasRotate = false;
        b.hasMovedVelocity = false;
    }
    syncOut_.clear();
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kKindCollider) return static_cast<ColRec*>(o->getUserPointer())->col;
    if (o->getUserIndex() == kKindBody) {
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (childIndex >= 0 && childIndex < int(b->solids.size()))
            return b->solids[size_t(childIndex)]->col;
        if (b->solids.size() == 1) return b->solids[0]->col;
    }
    return nullptr;
}

// The collider record a collision object's user pointer and index stand for.
static ColRec* RecOf(int kind, void* user, int childIndex) {
    if (kind == kKindCollider) return static_cast<ColRec*>(user);
    if (kind == kKindBody) {
        auto* b = static_cast<BodyRec*>(user);
        if (b->solo) return b->solo;  // most bodies: no look at the list
        if (childIndex >= 0 && childIndex < int(b->solids.size()))
            return b->solids[size_t(childIndex)];
    }
    return nullptr;
}

static ColRec* RecOf(const btCollisionObject* o, int childIndex) {
    return RecOf(o->getUserIndex(), o->getUserPointer(), childIndex);
}

bool PhysicsWorld::PairIgnored(const btCollisionObject* a, const btCollisionObject* b) const {
    auto keys = [](const btCollisionObject* o, uint64_t* out, int max) {
        int n = 0;
        if (o->getUserIndex() == kKindCollider)
            out[n++] = static_cast<ColRec*>(o->getUserPointer())->id.Key();
        else if (o->getUserIndex() == kKindBody)
            for (ColRec* s : static_cast<BodyRec*>(o->getUserPointer())->solids)
                if (n < max) out[n++] = s->id.Key();
        return n;
    };
    uint64_t ka[16], kb[16];
    int na = keys(a, ka, 16), nb = keys(b, kb, 16);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            if (ignoredPairs.count({std::min(ka[i], kb[j]), std::max(ka[i], kb[j])})) return true;
    return false;
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(double dt) {
    SyncIn(float(dt));
    // From here to the report, the step's lists hold records: none is swept out.
    stepping_ = true;
    world_->stepSimulation(btScalar(dt), 0, btScalar(dt));
    SyncOut();
    for (auto& f : afterStep) f();
    stepping_ = false;
    Report();
}

void PhysicsWorld::Report() {
    Touches& cur = current_;
    cur.used = 0;
    // The touch of a pair of colliders (in serial order), among the last few found or new.
    auto touchOf = [&](ColRec* a, ColRec* b) -> Touch& {
        uint64_t key = PairKey(a->serial, b->serial);
        for (size_t k = cur.used; k-- > 0;) {
            if (cur.pool[k].key == key) return cur.pool[k];
            if (cur.used - k > 8) break;
        }
        if (cur.used == cur.pool.size()) cur.pool.emplace_back();
        Touch& nt = cur.pool[cur.used++];
        nt.contacts.clear();  // keeps its room
        nt.impulse = nt.relVel = Vector3::zero();
        nt.key = key;
        nt.trigger = a->trigger || b->trigger;
        nt.ca = a->id;
        nt.cb = b->id;
        nt.sa = a->serial;
        nt.sb = b->serial;
        nt.ra = a;
        nt.rb = b;
        if (!nt.trigger) {
            Vector3 va = a->body ? a->body->preVelocity : Vector3::zero();
            Vector3 vb = b->body ? b->body->preVelocity : Vector3::zero();
            nt.relVel = va - vb;
        }
        return nt;
    };
    auto usable = [](const ColRec* r) { return r && !r->dead && r->built; };
    // Trigger pairs the dispatcher measured without a manifold.
    auto& measured = static_cast<PairDispatcher*>(dispatcher_.get())->triggerTouches;
    for (const PairDispatcher::Touch& m : measured) {
        ColRec* r0 = RecOf(m.kindA, m.userA, -1);
        ColRec* r1 = RecOf(m.kindB, m.userB, -1);
        if (!usable(r0) || !usable(r1)) continue;
        if (r0->serial > r1->serial) std::swap(r0, r1);
        touchOf(r0, r1);
    }
    measured.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto note = [&](const btManifoldPoint& pt) {
            ColRec* r0 = RecOf(o0, pt.m_index0);
            ColRec* r1 = RecOf(o1, pt.m_index1);
            if (!usable(r0) || !usable(r1)) return;
            bool flip = r0->serial > r1->serial;
            ColRec* a = flip ? r1 : r0;
            ColRec* b = flip ? r0 : r1;
            Touch* t = &touchOf(a, b);
            if (t->trigger) return;
            ContactPoint cp;
            cp.point = FromBt(flip ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA());
            Vector3 nrm = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
            cp.normal = flip ? -nrm : nrm;
            cp.separation = float(pt.getDistance());
            cp.thisCollider = a->col;
            cp.otherCollider = b->col;
            t->contacts.push_back(cp);
            t->impulse += cp.normal * float(pt.getAppliedImpulse());
        };
        // Bullet measured the points before the bodies moved: measure again where they are now.
        // That decides for triggers (is it inside at the end of the step?). Two solids that
        // touched when measured touch in this step even when the solver has pushed them apart
        // since: a kinematic body shoving a crate leaves a gap by the end of every step.
        const bool solids = o0->hasContactResponse() && o1->hasContactResponse();
        btManifoldPoint measured[MANIFOLD_CACHE_SIZE];
        int early = 0;
        if (solids)
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= kTouchDistance)
                    measured[early++] = m->getContactPoint(j);
        m->refreshContactPoints(o0->getWorldTransform(), o1->getWorldTransform());
        bool now = false;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            now = true;
            note(pt);
        }
        if (!now)
            for (int j = 0; j < early; ++j) note(measured[j]);
    }
    // The step's pairs in key order (keys and places are sorted, not the records); several
    // manifolds of one collider pair merge into the first found.
    sortKeys_.clear();
    for (size_t k = 0; k < cur.used; ++k) sortKeys_.emplace_back(cur.pool[k].key, uint32_t(k));
    std::sort(sortKeys_.begin(), sortKeys_.end());
    cur.order.clear();
    for (size_t k = 0; k < sortKeys_.size(); ++k) {
        Touch& t = cur.pool[sortKeys_[k].second];
        if (!cur.order.empty() && cur.pool[cur.order.back()].key == t.key) {
            Touch& first = cur.pool[cur.order.back()];
            first.contacts.insert(first.contacts.end(), t.contacts.begin(), t.contacts.end());
            first.impulse += t.impulse;
        } else {
            cur.order.push_back(sortKeys_[k].second);
        }
    }

    enum Phase : uint8_t { Enter, Stay, Exit };
    const Touches& prev = previous_;
    events_.clear();
    size_t i = 0, j = 0;
    const size_t nc = cur.order.size(), np = prev.order.size();
    while (i < nc || j < np) {
        const Touch* c = i < nc ? &cur.pool[cur.order[i]] : nullptr;
        const Touch* p = j < np ? &prev.pool[prev.order[j]] : nullptr;
        if (!p || (c && c->key < p->key)) {
            events_.push_back({c, Enter});
            ++i;
        } else if (!c || p->key < c->key) {
            events_.push_back({p, Exit});
            ++j;
        } else {
            events_.push_back({c, Stay});
            ++i;
            ++j;
        }
    }

    // A stay goes out every step for every touching pair; most have nobody listening. The
    // objects' hook masks tell without a look at their components.
    // A record keeps what its objects' masks said until some object anywhere gains a hook.
    auto mayHear = [](ColRec* r, uint32_t bit) {
        if (!r->built || r->dead)
            return true;  // left the world under this report: the full path decides
        const uint32_t epoch = GameObject::HooksEpoch();
        if (r->hearEpoch != epoch) {
            r->hearMask = r->go->hooks() | (r->bodyGo ? r->bodyGo->hooks() : 0u);
            r->hearEpoch = epoch;
        }
        return (r->hearMask & bit) != 0;
    };
    reporting_ = true;
    for (const Event& e : events_) {
        const Touch& t = *e.t;
        const uint32_t bit = t.trigger ? (e.phase == Enter  ? kHookTriggerEnter
                                          : e.phase == Stay ? kHookTriggerStay
                                                            : kHookTriggerExit)
                                       : (e.phase == Enter  ? kHookCollisionEnter
                                          : e.phase == Stay ? kHookCollisionStay
                                                            : kHookCollisionExit);
        if (e.phase == Stay && !mayHear(t.ra, bit) && !mayHear(t.rb, bit)) continue;
        auto* ca = static_cast<Collider*>(Object::Resolve(t.ca));
        auto* cb = static_cast<Collider*>(Object::Resolve(t.cb));
        if (!ca || !cb) continue;  // destroyed: no callbacks
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ca : cb;
            Collider* other = side == 0 ? cb : ca;
            GameObject& go = self->gameObject();
            if (!go.activeInHierarchy() || go.destroyed()) continue;
            Rigidbody* selfBody = self->attachedRigidbody();
            GameObject* bodyGo =
                selfBody && &selfBody->gameObject() != &go ? &selfBody->gameObject() : nullptr;
            // Masks are read at each call: a callback may add a component that hears the next.
            auto hears = [bit](const GameObject* g) { return g && (g->hooks() & bit); };
            if (!hears(&go) && !hears(bodyGo)) continue;
            if (t.trigger) {
                const char* hook = e.phase == Enter  ? "OnTriggerEnter"
                                   : e.phase == Stay ? "OnTriggerStay"
                                                     : "OnTriggerExit";
                auto call = [&](Behaviour& b) {
                    if (e.phase == Enter)
                        b.OnTriggerEnter(*other);
                    else if (e.phase == Stay)
                        b.OnTriggerStay(*other);
                    else
                        b.OnTriggerExit(*other);
                };
                if (hears(&go)) CallHooks(go, call, hook);
                if (hears(bodyGo) && bodyGo->activeInHierarchy()) CallHooks(*bodyGo, call, hook);
            } else {
                Collision col;
                col.collider = other;
                col.rigidbody = other->attachedRigidbody();
                col.gameObject = &other->gameObject();
                col.transform = &other->transform();
                col.relativeVelocity = side == 0 ? t.relVel : -t.relVel;
                col.impulse = side == 0 ? t.impulse : -t.impulse;
                col.contacts = t.contacts;
                if (side == 1)
                    for (auto& cp : col.contacts) {
                        cp.normal = -cp.normal;
                        std::swap(cp.thisCollider, cp.otherCollider);
                    }
                const char* hook = e.phase == Enter  ? "OnCollisionEnter"
                                   : e.phase == Stay ? "OnCollisionStay"
                                                     : "OnCollisionExit";
                auto call = [&](Behaviour& b) {
                    if (e.phase == Enter)
                        b.OnCollisionEnter(col);
                    else if (e.phase == Stay)
                        b.OnCollisionStay(col);
                    else
                        b.OnCollisionExit(col);
                };
                if (hears(&go)) CallHooks(go, call, hook);
                if (hears(bodyGo) && bodyGo->activeInHierarchy()) CallHooks(*bodyGo, call, hook);
            }
        }
    }
    reporting_ = false;
    std::swap(previous_, current_);
}

// ---- queries --------------------------------------------------------------------------------

namespace {
struct RayCallback : btCollisionWorld::RayResultCallback {
    PhysicsWorld* w = nullptr;
    int mask = -1;
    bool triggers = false;
    const btCollisionObject* skip = nullptr;
    btVector3 from, to;
    std::vector<RaycastHit>* all = nullptr;
    RaycastHit best;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == skip) return false;
        if (o->getUserIndex() == kKindCollider) {
            auto* r = static_cast<ColRec*>(o->getUserPointer());
            if (r->trigger && !triggers) return false;
            if (skip && skip->getUserIndex() == kKindBody && r->body && r->body->body.get() == skip)
                return false;
            return true;
        }
        return o->getUserIndex() == kKindBody;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = w->ColliderOf(r.m_collisionObject, child);
        if (!c) return m_closestHitFraction;
        if (!(mask & (1 << (c->gameObject().layer & 31)))) return m_closestHitFraction;
        RaycastHit h;
        h.collider = c;
        h.rigidbody = c->attachedRigidbody();
        h.transform = &c->transform();
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        h.normal = FromBt(n.normalized());
        btVector3 p = from.lerp(to, r.m_hitFraction);
        h.point = FromBt(p);
        h.distance = float((p - from).length());
        if (all) {
            all->push_back(h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = h;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    PhysicsWorld* w = nullptr;
    int mask = -1;
    bool triggers = false;
    std::vector<Collider*> out;
    const btCollisionObject* probe = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kKindCollider)
            return triggers || !static_cast<ColRec*>(o->getUserPointer())->trigger;
        return o->getUserIndex() == kKindBody;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        if (cp.getDistance() > 0) return 0;
        bool aIsProbe = a->getCollisionObject() == probe;
        const btCollisionObject* o = aIsProbe ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = w->ColliderOf(o, aIsProbe ? indexB : indexA);
        if (!c || !(mask & (1 << (c->gameObject().layer & 31)))) return 0;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
};
}  // namespace

bool PhysicsWorld::RayTest(const Vector3& from, const Vector3& to, int layerMask, bool triggers,
                           const btCollisionObject* skip, RaycastHit* hit,
                           std::vector<RaycastHit>* all) {
    RayCallback cb;
    cb.w = this;
    cb.mask = layerMask;
    cb.triggers = triggers;
    cb.skip = skip;
    cb.from = ToBt(from);
    cb.to = ToBt(to);
    cb.all = all;
    {
        SearchFor only(*broadphase_, layerMask, triggers);
        world_->rayTest(cb.from, cb.to, cb);
    }
    if (all) {
        std::sort(all->begin(), all->end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return !all->empty();
    }
    if (!cb.best.collider) return false;
    if (hit) *hit = cb.best;
    return true;
}

std::vector<Collider*> PhysicsWorld::Overlap(const Vector3& center, float radius, int layerMask,
                                             bool triggers) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.w = this;
    cb.mask = layerMask;
    cb.triggers = triggers;
    cb.probe = &probe;
    {
        SearchFor only(*broadphase_, layerMask, triggers);
        world_->contactTest(&probe, cb);
    }
    return cb.out;
}

}  // namespace phys

namespace {
[[maybe_unused]] const bool g_physicsRegistered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<phys::PhysicsWorld>(); });
    return true;
}();
}  // namespace

}  // namespace convoy
