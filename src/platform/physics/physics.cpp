// Rigidbody, the colliders and the Physics queries: the scene-facing side of the physics world.
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/debug.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_internal.h"

namespace convoy {

using phys::BodyRec;
using phys::PhysicsWorld;

// ---- Rigidbody ------------------------------------------------------------------------------

static BodyRec* Rec(const Rigidbody* rb) {
    return static_cast<BodyRec*>(rb->worldHandle);
}

// Joining needs a running world. Without one nothing is registered here, and the methods below
// treat a null worldHandle as "no record".
void Rigidbody::OnEnable() {
    if (auto* w = PhysicsWorld::Get()) w->AddBody(this);
}
void Rigidbody::OnDisable() {
    if (auto* w = PhysicsWorld::Get()) w->RemoveBody(this);
}
void Rigidbody::OnDestroy() {
    if (auto* w = PhysicsWorld::Get()) w->RemoveBody(this);
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    BodyRec* b = Rec(this);
    if (!b || isKinematic) return;
    float m = std::max(mass, 1e-4f);
    b->forced = true;
    switch (mode) {
        case ForceMode::Force:
            b->force += phys::ToBt(f);
            break;
        case ForceMode::Acceleration:
            b->force += phys::ToBt(f * m);
            break;
        case ForceMode::Impulse:
            b->dv += phys::ToBt(f / m);
            break;
        case ForceMode::VelocityChange:
            b->dv += phys::ToBt(f);
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(transform().TransformDirection(f), mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    BodyRec* b = Rec(this);
    if (!b || isKinematic) return;
    b->forced = true;
    switch (mode) {
        case ForceMode::Force:
            b->torque += phys::ToBt(t);
            break;
        case ForceMode::Acceleration:
            b->torque += phys::ToBt(t * std::max(mass, 1e-4f));
            break;
        case ForceMode::Impulse:
            b->dw += b->body->getInvInertiaTensorWorld() * phys::ToBt(t);
            break;
        case ForceMode::VelocityChange:
            b->dw += phys::ToBt(t);
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    AddForce(f, mode);
    Vector3 com = transform().position() + transform().rotation() * centerOfMass;
    Vector3 torque = Vector3::Cross(p - com, f);
    AddTorque(torque, mode == ForceMode::Impulse        ? ForceMode::Impulse
                      : mode == ForceMode::Force        ? ForceMode::Force
                      : mode == ForceMode::Acceleration ? ForceMode::Acceleration
                                                        : ForceMode::VelocityChange);
}

void Rigidbody::MovePosition(const Vector3& p) {
    BodyRec* b = Rec(this);
    if (!b) {
        transform().SetPosition(p);
        return;
    }
    b->hasMove = true;
    b->movePos = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    BodyRec* b = Rec(this);
    if (!b) {
        transform().SetRotation(q);
        return;
    }
    b->hasRotate = true;
    b->moveRot = q.normalized();
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

// Adds the turning part, angular velocity × arm, to the linear velocity. With velocity (3, 0, 0),
// angularVelocity (0, 0, 2) and a point 1 m along X from the centre of mass, the result is (3, 2,
// 0). It reads the public fields, so a velocity just written counts at once, while changes still
// pending from AddForce do not.
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    Vector3 com = transform().position() + transform().rotation() * centerOfMass;
    return velocity + Vector3::Cross(angularVelocity, p - com);
}

bool Rigidbody::IsSleeping() const {
    BodyRec* b = Rec(this);
    return b && b->inWorld && b->body->getActivationState() == ISLAND_SLEEPING;
}
void Rigidbody::Sleep() {
    if (BodyRec* b = Rec(this); b && !b->kinematic) {
        b->body->setActivationState(ISLAND_SLEEPING);
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        // The public fields and the record's last-written copies are zeroed together with the
        // Bullet body. They have to agree, because a difference between field and copy is what
        // marks a velocity set from outside.
        velocity = angularVelocity = Vector3::zero();
        b->lastVelocity = b->lastAngular = Vector3::zero();
    }
}
void Rigidbody::WakeUp() {
    // Activating also resets Bullet's deactivation timer, so the body has to be slow for the whole
    // waiting time again before it can fall asleep.
    if (BodyRec* b = Rec(this); b && !b->kinematic) b->body->activate(true);
}

// ---- Colliders ------------------------------------------------------------------------------

void Collider::OnEnable() {
    if (auto* w = PhysicsWorld::Get()) w->AddCollider(this);
}
void Collider::OnDisable() {
    if (auto* w = PhysicsWorld::Get()) w->RemoveCollider(this);
}
void Collider::OnDestroy() {
    if (auto* w = PhysicsWorld::Get()) w->RemoveCollider(this);
}

// A built collider answers with the body the world has attached it to, even when that is none.
// Before it is built, the search starts at its own object and goes up through the parents, so the
// nearest Rigidbody wins.
Rigidbody* Collider::attachedRigidbody() const {
    if (auto* r = static_cast<phys::ColRec*>(worldHandle); r && r->built)
        return r->body ? r->body->rb : nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    Vector3 e = Vector3::Scale(LocalExtents(), {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Quaternion q = t.rotation();
    Vector3 ax = q * Vector3::right(), ay = q * Vector3::up(), az = q * Vector3::forward();
    Vector3 we{std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
               std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
               std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z};
    Vector3 c = t.TransformPoint(center);
    if (auto* mesh = dynamic_cast<const MeshCollider*>(this); mesh && mesh->boxes.empty()) {
        we = {1e5f, 0.0f, 1e5f};
    } else if (mesh) {
        Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (auto& b : mesh->boxes) {
            Vector3 bc = t.TransformPoint(center + b.center);
            Quaternion bq = q * Quaternion::Euler(b.rotation);
            Vector3 h =
                Vector3::Scale(b.size * 0.5f, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            Vector3 bx = bq * Vector3::right(), by = bq * Vector3::up(),
                    bz = bq * Vector3::forward();
            for (int k = 0; k < 3; ++k) {
                float ext =
                    std::fabs(bx[k]) * h.x + std::fabs(by[k]) * h.y + std::fabs(bz[k]) * h.z;
                lo[k] = std::min(lo[k], bc[k] - ext);
                hi[k] = std::max(hi[k], bc[k] + ext);
            }
        }
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    return {c, we};
}

Vector3 Collider::ClosestPoint(const Vector3& p) const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    Vector3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Quaternion q = t.rotation();
    Vector3 c = t.TransformPoint(center);
    Vector3 local = q.Inverse() * (p - c);
    switch (shape()) {
        case Shape::Box: {
            Vector3 e = Vector3::Scale(LocalExtents(), as);
            Vector3 k{std::clamp(local.x, -e.x, e.x), std::clamp(local.y, -e.y, e.y),
                      std::clamp(local.z, -e.z, e.z)};
            return c + q * k;
        }
        case Shape::Sphere: {
            float r =
                static_cast<const SphereCollider*>(this)->radius * std::max({as.x, as.y, as.z});
            return local.magnitude() <= r ? p : c + q * (local.normalized() * r);
        }
        case Shape::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(this);
            int d = std::clamp(cap->direction, 0, 2);
            float r = cap->radius * std::max({as.x, as.y, as.z});
            float half = std::max(0.0f, cap->height * as[d] * 0.5f - r);
            Vector3 axisPoint;
            axisPoint[d] = std::clamp(local[d], -half, half);
            Vector3 off = local - axisPoint;
            Vector3 k = off.magnitude() <= r ? local : axisPoint + off.normalized() * r;
            return c + q * k;
        }
        case Shape::Mesh: {
            Bounds b = bounds();
            Vector3 lo = b.min(), hi = b.max();
            return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y),
                    std::clamp(p.z, lo.z, hi.z)};
        }
    }
    return p;
}

Vector3 CapsuleCollider::LocalExtents() const {
    Vector3 e{radius, radius, radius};
    // The axis never gets less than the radius, in line with the sphere that a too short capsule
    // becomes in ClosestPoint.
    e[std::clamp(direction, 0, 2)] = std::max(radius, height * 0.5f);
    return e;
}

Vector3 MeshCollider::LocalExtents() const {
    if (boxes.empty()) return {1e5f, 0.0f, 1e5f};
    Vector3 hi;
    for (auto& b : boxes)
        for (int k = 0; k < 3; ++k)
            hi[k] = std::max(hi[k], std::fabs(b.center[k]) + b.size.magnitude() * 0.5f);
    return hi;
}

void GroundBox::Describe(StructBuilder<GroundBox>& t) {
    t.field("center", &GroundBox::center, "centre of the box in the object's local space");
    t.field("size", &GroundBox::size, "size of the box");
    t.field("rotation", &GroundBox::rotation, "Euler angles of the box in degrees");
}

// ---- Physics --------------------------------------------------------------------------------

static Vector3 g_gravity{0, -9.81f, 0};

Vector3 Physics::gravity() {
    return g_gravity;
}
void Physics::SetGravity(const Vector3& g) {
    g_gravity = g;
    if (auto* w = PhysicsWorld::Get()) {
        w->gravity_ = g;
        w->world()->setGravity(phys::ToBt(g));
    }
}

// Calls the sync without a step length, so no kinematic velocities are set for a step. Unlike
// SyncForQuery, it is not limited to once per fixed step and frame.
void Physics::SyncTransforms() {
    if (auto* w = PhysicsWorld::Get()) w->SyncIn();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      RaycastHit* hit, int layerMask, bool hitTriggers) {
    auto* w = PhysicsWorld::Get();
    Vector3 d = direction.normalized();
    if (!w || d == Vector3::zero()) return false;
    w->SyncForQuery();
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    return w->RayTest(origin, origin + d * len, layerMask, hitTriggers, nullptr, hit, nullptr);
}

bool Physics::RaycastPast(const Rigidbody* ignore, const Vector3& origin, const Vector3& direction,
                          float maxDistance, RaycastHit* hit, int layerMask, bool hitTriggers) {
    auto* w = PhysicsWorld::Get();
    Vector3 d = direction.normalized();
    if (!w || d == Vector3::zero()) return false;
    w->SyncForQuery();
    auto* rec = ignore ? static_cast<phys::BodyRec*>(ignore->worldHandle) : nullptr;
    const btCollisionObject* skip = rec ? rec->body.get() : nullptr;
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    return w->RayTest(origin, origin + d * len, layerMask, hitTriggers, skip, hit, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    auto* w = PhysicsWorld::Get();
    Vector3 d = direction.normalized();
    if (!w || d == Vector3::zero()) return out;
    w->SyncForQuery();
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    w->RayTest(origin, origin + d * len, layerMask, hitTriggers, nullptr, nullptr, &out);
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              bool hitTriggers) {
    auto* w = PhysicsWorld::Get();
    if (!w) return {};
    w->SyncForQuery();
    return w->Overlap(center, radius, layerMask, hitTriggers);
}

// A static collider or a trigger has a Bullet object of its own; a solid collider on a body shares
// the body's. The result is null until the collider is built.
static btCollisionObject* ObjectOf(const Collider& c) {
    auto* r = static_cast<phys::ColRec*>(c.worldHandle);
    if (!r || !r->built) return nullptr;
    if (r->obj) return r->obj.get();
    return r->body ? r->body->body.get() : nullptr;
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    auto* w = PhysicsWorld::Get();
    if (!w) return;
    uint64_t ka = a.id().Key(), kb = b.id().Key();
    std::pair<uint64_t, uint64_t> key{std::min(ka, kb), std::max(ka, kb)};
    if (ignore) {
        w->ignoredPairs.insert(key);
        btCollisionObject* oa = ObjectOf(a);
        btCollisionObject* ob = ObjectOf(b);
        if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
            w->world()->getPairCache()->removeOverlappingPair(
                oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), w->world()->getDispatcher());
    } else if (w->ignoredPairs.erase(key)) {
        // Rejoin so that the pair is found again.
        if (a.worldHandle) {
            w->RemoveCollider(&a);
            w->AddCollider(&a);
        }
    }
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    auto* w = PhysicsWorld::Get();
    if (!w) return false;
    uint64_t ka = a.id().Key(), kb = b.id().Key();
    return w->ignoredPairs.count({std::min(ka, kb), std::max(ka, kb)}) > 0;
}

// Each layer has a 32-bit row, and the bit is written in both rows to keep the table symmetric.
// Layers 3 and 8 set bit 8 in row 3 and bit 3 in row 8. The range check guards both the array
// index and the shift.
void Physics::IgnoreLayerCollision(int l1, int l2, bool ignore) {
    auto* w = PhysicsWorld::Get();
    if (!w || l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return;
    if (ignore) {
        w->ignoredLayers[l1] |= 1u << l2;
        w->ignoredLayers[l2] |= 1u << l1;
    } else {
        w->ignoredLayers[l1] &= ~(1u << l2);
        w->ignoredLayers[l2] &= ~(1u << l1);
    }
}

bool Physics::GetIgnoreLayerCollision(int l1, int l2) {
    auto* w = PhysicsWorld::Get();
    if (!w || l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return false;
    return (w->ignoredLayers[l1] >> l2) & 1u;
}

// ---- scene files ----------------------------------------------------------------------------

bool FieldCodec<RigidbodyConstraints>::Read(const Data& d, RigidbodyConstraints& out,
                                            ReadContext& c) {
    static const std::pair<const char*, int> names[] = {{"None", 0},
                                                        {"FreezePositionX", 2},
                                                        {"FreezePositionY", 4},
                                                        {"FreezePositionZ", 8},
                                                        {"FreezeRotationX", 16},
                                                        {"FreezeRotationY", 32},
                                                        {"FreezeRotationZ", 64},
                                                        {"FreezePosition", 14},
                                                        {"FreezeRotation", 112},
                                                        {"FreezeAll", 126}};
    auto one = [&](const Data& v, int& bits) {
        if (v.IsNumber()) {
            if (!v.IsIntegral() || v.AsInt() < 0 || (v.AsInt() & ~126))
                return c.Fail("constraints: bad flag value " + v.Describe());
            bits |= v.AsInt();
            return true;
        }
        if (v.IsString()) {
            for (auto& [n, b] : names)
                if (v.AsString() == n) {
                    bits |= b;
                    return true;
                }
            return c.Fail("constraints: unknown flag \"" + v.AsString() + "\"");
        }
        return c.Fail(
            std::string("constraints: expected a number, a flag name or a list of names, got ") +
            v.TypeName());
    };
    int bits = 0;
    if (d.IsList()) {
        for (auto& v : d.items())
            if (!one(v, bits)) return false;
    } else if (!one(d, bits)) {
        return false;
    }
    out = RigidbodyConstraints(bits);
    return true;
}

CONVOY_COMPONENT(Rigidbody) {
    t.field("mass", &Rigidbody::mass, "kg");
    t.field("drag", &Rigidbody::drag, "linear damping (1/s)");
    t.field("angularDrag", &Rigidbody::angularDrag, "angular damping (1/s)");
    t.field("useGravity", &Rigidbody::useGravity, "gravity pulls it");
    t.field("isKinematic", &Rigidbody::isKinematic,
            "moved only by its Transform or MovePosition, not by forces");
    t.field("constraints", &Rigidbody::constraints,
            "frozen axes: FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, "
            "FreezeRotation, FreezeAll (a name, a list of names or a number)");
    t.field("velocity", &Rigidbody::velocity, "m/s, world space");
    t.field("angularVelocity", &Rigidbody::angularVelocity, "radians/s, world space");
    t.field("centerOfMass", &Rigidbody::centerOfMass, "local offset of the centre of mass");
    t.field("sleepThreshold", &Rigidbody::sleepThreshold,
            "speed (m/s) under which a resting body falls asleep");
    t.op("WakeUp", &Rigidbody::WakeUp, "wakes the body so that it moves again");
    t.op("Sleep", &Rigidbody::Sleep, "puts the body to sleep until something touches it");
}

CONVOY_COMPONENT(Collider) {
    t.field("isTrigger", &Collider::isTrigger, "reports overlaps instead of colliding");
    t.field("center", &Collider::center, "local offset of the shape");
}

CONVOY_COMPONENT(BoxCollider) {
    // Takes over isTrigger and center from the Collider description, so the shapes below list just
    // their own fields.
    t.base<Collider>();
    t.field("size", &BoxCollider::size, "size of the box (local)");
}

CONVOY_COMPONENT(SphereCollider) {
    t.base<Collider>();
    t.field("radius", &SphereCollider::radius, "m");
}

CONVOY_COMPONENT(CapsuleCollider) {
    t.base<Collider>();
    t.field("radius", &CapsuleCollider::radius, "m");
    t.field("height", &CapsuleCollider::height, "end to end, caps included");
    // The range is not checked here; LocalExtents and ClosestPoint clamp the value to 0..2 before
    // using it as an index.
    t.field("direction", &CapsuleCollider::direction, "axis: 0 = X, 1 = Y, 2 = Z");
}

CONVOY_COMPONENT(MeshCollider) {
    t.base<Collider>();
    t.field("boxes", &MeshCollider::boxes,
            "static level geometry as boxes; empty: an endless ground plane through the object, "
            "facing its up");
}

}  // namespace convoy
