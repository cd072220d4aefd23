#pragma once
// Trigger pairs measured without Bullet's contact manifolds. Only the physics world includes it
// (it drags Bullet in).
//
// A trigger only needs to know whether something is inside it; Bullet would build a contact
// manifold for every such pair, keep its points, and have the step's passes visit it. Pairs of
// a trigger and something that does not move during the step (a static collider, a kinematic
// body, another trigger) whose shapes are spheres, capsules, boxes or the ground plane are
// measured here instead, and the touching ones listed for the step's report.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace convoy::phys {

enum class Overlap { Apart, Touching, Unknown };

// What the measurement needs of an object's shape, kept with its broadphase entry so that a
// pair is measured without visiting the objects: the kind, the size, and the turn. The centre
// is the middle of the object's bounding box, which spheres, boxes and capsules are symmetric
// about (also when the shape is the one child of a compound, set off from the object's frame);
// a plane is kept whole in world terms, since its box is endless.
struct ShapeSketch {
    enum Kind : uint8_t { Other, Sphere, Box, Capsule, Plane } kind = Other;
    uint8_t axis = 1;         // capsule: the basis column it lies along
    float radius = 0;         // sphere, capsule
    float halfLength = 0;     // capsule: half the distance between its two end spheres' centres
    btVector3 half{0, 0, 0};  // box: half extents
    float margin = 0;         // box: how far its edges are rounded against curved shapes
    btMatrix3x3 basis = btMatrix3x3::getIdentity();  // box, capsule: its axes in the world
    btVector3 normal{0, 1, 0};                       // plane: n . x <= offset is inside it
    float offset = 0;
};

// The sketch of an object's shape as it stands now (kind Other for shapes measured by Bullet:
// anything else, scaled shapes, compounds of more than one child).
ShapeSketch SketchOf(const btCollisionObject& o);

// Whether two sketched shapes with these centres are within `tolerance` of each other; Unknown
// when either is of kind Other, or both are planes.
Overlap MeasureOverlap(const ShapeSketch& a, const btVector3& ca, const ShapeSketch& b,
                       const btVector3& cb, float tolerance);

// Bullet's dispatcher, with the trigger pairs the broadphase's near callback measured itself.
class PairDispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
        triggerTouches.clear();
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
    }
    // An object leaves the world: it is no longer in the list (which is only full between a
    // step's dispatch and its report).
    void Forget(const btCollisionObject* o) {
        if (triggerTouches.empty()) return;
        std::erase_if(triggerTouches, [o](const Touch& t) { return t.a == o || t.b == o; });
    }
    float touchDistance = 0.005f;  // shapes closer than this touch
    // A touching pair measured without a manifold: the objects, with their user pointers and
    // indices as they were when they joined (so that the report need not visit the objects).
    struct Touch {
        const btCollisionObject* a;
        const btCollisionObject* b;
        void* userA;
        void* userB;
        int kindA, kindB;
    };
    // This step's, in the order they were dispatched.
    std::vector<Touch> triggerTouches;
};

}  // namespace convoy::phys
