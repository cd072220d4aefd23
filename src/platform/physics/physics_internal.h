#pragma once
// The physics world's own records, for the platform packages built on it (the vehicle). Game
// code never includes this: it drags Bullet in.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace convoy {

namespace phys {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

struct BodyRec;

// One collider in the world: either a child shape of its body's compound (solid colliders of a
// body) or a collision object of its own (static colliders, triggers). What the sync reads every
// step comes first.
struct ColRec {
    Collider* col = nullptr;
    GameObject* go = nullptr;  // the collider's object
    // What it was built from.
    Vector3 center;
    Vector3 extents;
    int layer = 0;
    bool trigger = false;
    bool onBodyObject = false;  // a solid collider on its body's own object: moves with it
    bool built = false;
    bool dead = false;
    uint64_t version = 0;     // transform version (relative to the body's for children)
    BodyRec* body = nullptr;  // attached rigid body, or nullptr
    // Who on its object (and its body's) can hear which callbacks, as of a hook epoch.
    uint32_t hearMask = 0;
    uint32_t hearEpoch = 0;         // 0: not known
    uint32_t serial = 0;            // new on every (re)build; pairs are keyed by it
    const Transform* tf = nullptr;  // the collider's own transform
    // The rest.
    ObjectId id;
    uint64_t seq = 0;              // order of joining the world (the order of colliders_)
    GameObject* bodyGo = nullptr;  // while built: the body's object when it is another one
    std::unique_ptr<btCollisionObject> obj;       // own object (static or trigger), else nullptr
    std::unique_ptr<btCollisionObject> spareObj;  // one taken out of the world, to use again
    std::unique_ptr<btCollisionShape> shape;
    // What `shape` was made from; the same again takes it as it is.
    struct Made {
        bool valid = false;
        Collider::Shape kind = Collider::Shape::Box;
        Vector3 extents, scale;
        int direction = 0;
        bool operator==(const Made&) const = default;
    } made;
    std::vector<std::unique_ptr<btCollisionShape>> parts;  // boxes of a MeshCollider
    int childIndex = -1;                                   // in the body's compound
    bool inStatics = false;                                // listed in the world's statics_
    Vector3 scale;
};

// One rigid body in the world. What the sync reads and writes every step comes first.
struct BodyRec {
    Rigidbody* rb = nullptr;
    const Transform* tf = nullptr;  // the body's transform
    std::unique_ptr<btRigidBody> body;
    uint64_t version = 0;
    std::vector<ColRec*> attached;  // every built collider riding on it (solids and triggers)
    ColRec* solo = nullptr;         // the one solid collider, when it has exactly one
    // Applied settings.
    float mass = -1;
    float massSetting = -1;  // as the Rigidbody said it (mass is kept above zero)
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float drag = -1, angularDrag = -1, sleep = -1;
    Vector3 com;
    int layer = 0;
    bool kinematic = false;
    bool gravity = true;
    bool inWorld = false;
    bool dead = false;
    bool shapeDirty = true;
    bool basisKnown = false;
    bool hasMove = false, hasRotate = false;
    bool forced = false;  // forces or velocity changes pending from the API
    // Set by actions that push the body after it moved (the raycast vehicle's springs): the
    // velocity it moved with in the step, reported instead of the pushed one.
    bool hasMovedVelocity = false;
    uint32_t movedStamp = 0;  // kinematic: the step in which it was last moved
    uint32_t turnStamp = 0;   // kinematic: the step in which its basis was last set
    uint32_t outStamp = 0;    // the step whose SyncOut lists it
    // Kinematic: the rotation the Bullet body's basis was last built from (only we turn it).
    Quaternion basisRot;
    Vector3 lastVelocity, lastAngular;  // as last written into the Rigidbody
    Vector3 preVelocity;                // at the start of the step, for collision reports
    // Kinematic: where the last step found it, and the velocities last written into the Bullet
    // body (a walker moving on at an even pace needs no write).
    Vector3 stepOrigin;
    Vector3 stepVelocity;
    bool stepSpinning = false;
    btBroadphaseProxy* proxy = nullptr;  // the Bullet body's broadphase entry while in the world
    // The rest.
    ObjectId id;
    uint32_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColRec*> solids;  // compound children, in child order
    // Pending from the API.
    btVector3 force{0, 0, 0}, torque{0, 0, 0}, dv{0, 0, 0}, dw{0, 0, 0};
    Vector3 movePos;
    Quaternion moveRot;
    btVector3 movedVelocity{0, 0, 0};
};

class PhysicsWorld : public EngineSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    static PhysicsWorld* Get();  // the running engine's, or nullptr

    void FixedStep(double dt) override;
    void BeforeSceneUnload() override {}
    int Order() const override { return -100; }

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    // Brings Bullet up to date with the scene; what it moves gets its broadphase box at once
    // (Bullet's step refreshes the boxes of dynamic bodies alone). stepDt > 0: the sync right
    // before a step of that length, which also sets the kinematic bodies' velocities for it.
    void SyncIn(float stepDt = 0);
    // For queries: a full sync at most once per fixed step and frame, and whenever colliders
    // joined since.
    void SyncForQuery();

    btDiscreteDynamicsWorld* world() { return world_.get(); }
    BodyRec* BodyOf(const Rigidbody* rb) const {
        return rb ? static_cast<BodyRec*>(rb->worldHandle) : nullptr;
    }
    // The collider a collision object (and compound child index) stands for.
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
    bool RayTest(const Vector3& from, const Vector3& to, int layerMask, bool triggers,
                 const btCollisionObject* skip, RaycastHit* hit, std::vector<RaycastHit>* all);
    std::vector<Collider*> Overlap(const Vector3& center, float radius, int layerMask,
                                   bool triggers);

    // Ignore sets.
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs;
    uint32_t ignoredLayers[32] = {};
    bool PairIgnored(const btCollisionObject* a, const btCollisionObject* b) const;

    // Called after each step (the vehicle keeps its wheel state here).
    std::vector<std::function<void()>> afterStep;

  private:
    void BuildCollider(ColRec& r);
    void UnbuildCollider(ColRec& r);
    void RebuildBodyShape(BodyRec& b);
    void ApplyBodySettings(BodyRec& b, bool force);
    bool ColliderChanged(ColRec& r);
    void SyncBody(BodyRec& b, float stepDt);
    void MarkShapeDirty(BodyRec& b) {
        b.shapeDirty = true;
        shapesDirty_ = true;
    }
    void AttachColliders();
    void Compact();
    void SyncOut();
    void Report();
    btTransform ColliderPose(const ColRec& r) const;
    std::unique_ptr<btCollisionShape> MakeShape(ColRec& r);
    void TakeShape(ColRec& r);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox_, boxSphere_;

    std::vector<std::unique_ptr<ColRec>> colliders_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    // Records of colliders and bodies gone from the world, with their Bullet objects, for the
    // next to join (a pool's people switched off and on again make nothing anew).
    std::vector<std::unique_ptr<ColRec>> freeColliders_;
    std::vector<std::unique_ptr<BodyRec>> freeBodies_;
    std::vector<ColRec*> unbuilt_;
    uint64_t staticsWatched_ = ~uint64_t(0);  // Transform::watchedChanges at the last look
    std::vector<ColRec*> statics_;   // built without a body (may hold stale entries: see SyncIn)
    std::vector<ColRec*> changed_;   // to rebuild, found by this sync
    std::vector<BodyRec*> syncOut_;  // what the coming SyncOut writes back
    bool shapesDirty_ = false;       // some body's shapeDirty is set
    uint64_t nextSeq_ = 1;
    bool attachDirty_ = false;
    bool needCompact_ = false;
    uint32_t nextSerial_ = 1;

    struct Touch {
        uint64_t key;
        bool trigger;
        ObjectId ca, cb;
        uint32_t sa, sb;
        std::vector<ContactPoint> contacts;  // seen from ca
        Vector3 impulse;
        Vector3 relVel;  // ca's body minus cb's body
        // The records the pair was found from, for the report of the step that found it (no
        // record is freed while the report runs); previous_ touches never look at them.
        ColRec* ra = nullptr;
        ColRec* rb = nullptr;
    };
    // A step's touches: records kept from step to step with the room of their contact lists,
    // and the step's distinct pairs in key order.
    struct Touches {
        std::vector<Touch> pool;
        size_t used = 0;
        std::vector<uint32_t> order;
    };
    bool reporting_ = false;
    bool stepping_ = false;
    Touches previous_, current_;
    std::vector<std::pair<uint64_t, uint32_t>> sortKeys_;
    struct Event {
        const Touch* t;
        uint8_t phase;
    };
    std::vector<Event> events_;
    std::vector<btCollisionObject*> wokenStatics_;
    uint32_t stepStamp_ = 1;
    uint64_t querySyncKey_ = 0;
    void NoteKinematicMove(BodyRec& b);
    std::unique_ptr<btCollisionShape> emptyShape_;
    Vector3 gravity_{0, -9.81f, 0};
    friend struct ::convoy::Physics;
    friend class ::convoy::Rigidbody;
};

}  // namespace phys
}  // namespace convoy
