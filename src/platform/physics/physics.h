#pragma once
// Rigid bodies, colliders, triggers, collisions and ray casts. The simulation itself runs in the
// PhysicsWorld engine system (physics_world.cpp, on Bullet); nothing here includes a library.
//
// How the world sees the scene:
//  - A Collider joins the world while it is enabled on an active object, and leaves it when it
//    is disabled, deactivated or destroyed. Its rigid body is the nearest Rigidbody on its object
//    or a parent (attachedRigidbody); without one it is static.
//  - Public fields are read at the start of every fixed step: writing `isTrigger`, `center`,
//    `size`, `velocity`, `isKinematic`, `constraints`, `mass`, ... takes effect in the next step.
//  - An object moved through its Transform moves its colliders (and its body) at the next step.
//    A dynamic body's pose is written back to its Transform after each step.
//  - Callbacks (OnTriggerEnter/Stay/Exit, OnCollisionEnter/Stay/Exit) run after the step, in a
//    fixed order (by the colliders' order of joining the world), on the enabled behaviours of
//    the collider's object, and — for a child collider — also on the rigid body's object.
//    Stay is sent every fixed step while two colliders overlap, sleeping bodies included.
//  - A collider that leaves the world while it overlaps ends its overlaps at the next step:
//    disabled or deactivated, the other side gets its Exit (and the collider's own object too
//    when it is still active); destroyed, neither side gets an Exit; switched between trigger
//    and solid, both sides get the Exit of the old kind and the Enter of the new one.
//  - Triggers report overlaps with any collider that has a rigid body, and static colliders
//    overlapping a trigger that has one; two static colliders never report anything, and
//    neither do two solid colliders of which neither is on a dynamic body (kinematic against
//    static or kinematic).
//  - Callbacks go to behaviours that are enabled on active objects; a disabled behaviour hears
//    nothing.
//  - The solid colliders of one body are one compound in Bullet: the body's object's layer
//    decides what they meet, and IgnoreCollision between a child collider and another collider
//    holds for the whole body against that collider.
//  - Settings of a Rigidbody (mass, isKinematic, constraints, drag, useGravity) and a changed
//    velocity are taken at the next step; forces added with AddForce act in the next step.
//  - Moving a dynamic body's Transform teleports it and keeps its velocity; a kinematic body
//    moved by its Transform or MovePosition pushes dynamic bodies in its way.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/data.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"

namespace convoy {

class Rigidbody;
class Collider;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const {
        Vector3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y &&
               std::fabs(d.z) <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        Vector3 d = o.center - center;
        return std::fabs(d.x) <= extents.x + o.extents.x &&
               std::fabs(d.y) <= extents.y + o.extents.y &&
               std::fabs(d.z) <= extents.z + o.extents.z;
    }
};

struct ContactPoint {
    Vector3 point;         // world position of the contact
    Vector3 normal;        // points from the other collider towards this one
    float separation = 0;  // negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a behaviour is told about a collision. Everything is seen from the receiving side:
// `collider`, `rigidbody` and `gameObject` are the other party's.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    // nullptr when the other collider is static
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;
    Vector3 relativeVelocity;  // this side's velocity minus the other's, before the step
    std::vector<ContactPoint> contacts;
    Vector3 impulse;  // total impulse of the contacts in the step
};

// ---- Rigidbody -------------------------------------------------------------------------------

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) & int(b));
}
inline RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~int(a) & int(RigidbodyConstraints::FreezeAll));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (int(set) & int(flag)) == int(flag);
}

enum class ForceMode {
    Force,           // newtons, over the step (scaled by dt, divided by mass)
    Acceleration,    // m/s², over the step, mass ignored
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, mass ignored
};

// A body moved by the simulation. Its colliders are the Colliders on its object and below it
// (down to the next Rigidbody). Without colliders it still moves (a point mass, no collisions).
class Rigidbody : public Behaviour {
  public:
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 velocity;  // m/s, world space; read it any time, write to set it
    Vector3 angularVelocity;
    Vector3 centerOfMass;
    float sleepThreshold = 0.05f;  // below this speed (m/s) for a while the body sleeps

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    // Kinematic bodies: reach this pose by the end of the next step (others are teleported).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal (the world's own record of this body).
    void* worldHandle = nullptr;
};

// ---- Colliders -------------------------------------------------------------------------------

class Collider : public Behaviour {
  public:
    bool isTrigger = false;
    Vector3 center;

    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider (as last placed in the world, else from its Transform).
    Bounds bounds() const;
    // The nearest point of the collider to `p` (p itself when inside); triggers included.
    Vector3 ClosestPoint(const Vector3& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void* worldHandle = nullptr;  // internal

    // Shape parameters in the collider's local space (before the object's scale).
    enum class Shape { Box, Sphere, Capsule, Mesh };
    virtual Shape shape() const = 0;
    virtual Vector3 LocalExtents() const = 0;
};

class BoxCollider : public Collider {
  public:
    Vector3 size = Vector3::one();
    Shape shape() const override { return Shape::Box; }
    Vector3 LocalExtents() const override { return size * 0.5f; }
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    Shape shape() const override { return Shape::Sphere; }
    Vector3 LocalExtents() const override { return {radius, radius, radius}; }
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    Shape shape() const override { return Shape::Capsule; }
    Vector3 LocalExtents() const override;
};

// Static ground and level geometry. With no boxes it is an endless flat plane through the
// object's position, facing the object's up; otherwise it is the union of the listed boxes (in
// the object's local space). Meant for static level geometry: a rigid body carrying one treats
// it as its box list (a plane needs a static object).
struct GroundBox {
    Vector3 center;
    Vector3 size = Vector3::one();
    Vector3 rotation;
    static void Describe(StructBuilder<GroundBox>& t);
};

class MeshCollider : public Collider {
  public:
    std::vector<GroundBox> boxes;
    Shape shape() const override { return Shape::Mesh; }
    Vector3 LocalExtents() const override;
};

// ---- Queries and settings -------------------------------------------------------------------

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  // the collider's
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

struct Physics {
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // The first collider hit along the ray within maxDistance, among layers in layerMask.
    // Triggers are skipped unless hitTriggers. Queries see the world as the last step left
    // it, plus colliders added since and whatever moved before the first query of the current
    // fixed step or frame; SyncTransforms() brings it fully up to date.
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity, RaycastHit* hit = nullptr,
                        int layerMask = LayerMask::Everything, bool hitTriggers = false);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                        float maxDistance = kInfinity, int layerMask = LayerMask::Everything) {
        return Raycast(origin, direction, maxDistance, hit, layerMask, false);
    }
    // Raycast passing by everything of `ignore` (its colliders and the triggers riding on it):
    // what a vehicle looks ahead from inside its own box for, without gathering every hit.
    static bool RaycastPast(const Rigidbody* ignore, const Vector3& origin,
                            const Vector3& direction, float maxDistance, RaycastHit* hit,
                            int layerMask = LayerMask::Everything, bool hitTriggers = false);
    // Every collider hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = LayerMask::Everything,
                                              bool hitTriggers = false);
    // Colliders whose shape overlaps the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                int layerMask = LayerMask::Everything,
                                                bool hitTriggers = false);

    // Two colliders stop colliding (and stop reporting trigger overlaps) with each other.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
    // Layers that never meet. Meant to be set before their objects meet: pairs that already
    // touch when it is called go on until they part.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Brings the world up to date with the scene (new, moved, changed colliders) without
    // stepping; queries do it themselves.
    static void SyncTransforms();

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
};

// Scene files: constraints as a number, a name ("FreezeAll") or a list of names.
template <>
struct FieldCodec<RigidbodyConstraints> {
    static std::string Name() { return "RigidbodyConstraints"; }
    static bool Read(const Data& d, RigidbodyConstraints& out, ReadContext& c);
    static void Copy(const RigidbodyConstraints& s, RigidbodyConstraints& d, const Remap&) {
        d = s;
    }
    static Data Write(const RigidbodyConstraints& v) { return Data(int(v)); }
};

}  // namespace convoy
