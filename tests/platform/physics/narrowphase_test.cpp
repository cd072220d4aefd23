// The physics world measures trigger pairs of simple shapes itself: its answer must be Bullet's,
// for every pair of shapes it measures, in any pose (away from the touching distance, where the
// two may round differently).
#include "platform/physics/narrowphase.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace convoy::phys {
namespace {

enum class Kind { Sphere, Capsule, Box, OffsetBox, OffsetCapsule, Plane };

struct Made {
    std::unique_ptr<btCollisionShape> shape, child;
    btCollisionObject obj;
};

// A random shape of the kind, posed at random within a few metres of the origin.
std::unique_ptr<Made> Make(Kind k, std::mt19937& rng) {
    std::uniform_real_distribution<float> size(0.2f, 1.5f), at(-2.5f, 2.5f), turn(-3.2f, 3.2f);
    auto made = std::make_unique<Made>();
    auto capsule = [&]() -> std::unique_ptr<btCollisionShape> {
        const float r = size(rng) * 0.5f, h = size(rng) * 2;
        switch (rng() % 3) {
            case 0:
                return std::make_unique<btCapsuleShapeX>(r, h);
            case 1:
                return std::make_unique<btCapsuleShape>(r, h);
            default:
                return std::make_unique<btCapsuleShapeZ>(r, h);
        }
    };
    auto box = [&] {
        auto b = std::make_unique<btBoxShape>(btVector3(size(rng), size(rng), size(rng)));
        b->setMargin(0.001f);  // Bullet's rounding of the edges aside
        return b;
    };
    switch (k) {
        case Kind::Sphere:
            made->shape = std::make_unique<btSphereShape>(size(rng));
            break;
        case Kind::Capsule:
            made->shape = capsule();
            break;
        case Kind::Box:
            made->shape = box();
            break;
        case Kind::OffsetBox:
        case Kind::OffsetCapsule: {
            made->child =
                k == Kind::OffsetBox ? std::unique_ptr<btCollisionShape>(box()) : capsule();
            auto compound = std::make_unique<btCompoundShape>();
            btTransform local(btQuaternion(turn(rng), turn(rng), turn(rng)),
                              btVector3(at(rng), at(rng), at(rng)) * 0.4f);
            compound->addChildShape(local, made->child.get());
            made->shape = std::move(compound);
            break;
        }
        case Kind::Plane:
            made->shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), at(rng) * 0.2f);
            break;
    }
    made->obj.setCollisionShape(made->shape.get());
    btQuaternion q = k == Kind::Plane ? btQuaternion(turn(rng), turn(rng) * 0.1f, 0)
                                      : btQuaternion(turn(rng), turn(rng), turn(rng));
    made->obj.setWorldTransform(btTransform(q, btVector3(at(rng), at(rng), at(rng))));
    return made;
}

btVector3 Centre(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    return (lo + hi) * 0.5f;
}

// The least distance between the two objects Bullet finds (a large number when it finds no
// point within its contact threshold).
struct Nearest : btCollisionWorld::ContactResultCallback {
    btScalar least = 1e9f;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        least = std::min(least, cp.getDistance());
        return 0;
    }
};

TEST(TriggerMeasure, AgreesWithBulletForEveryPairOfShapesItMeasures) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    const Kind kinds[] = {Kind::Sphere,    Kind::Capsule,       Kind::Box,
                          Kind::OffsetBox, Kind::OffsetCapsule, Kind::Plane};
    const char* names[] = {"sphere", "capsule", "box", "offset box", "offset capsule", "plane"};
    const float tol = 0.005f, slack = 0.004f;
    std::mt19937 rng(7);
    for (int i = 0; i < 6; ++i)
        for (int j = i; j < 6; ++j) {
            if (kinds[i] == Kind::Plane && kinds[j] == Kind::Plane) continue;
            SCOPED_TRACE(std::string(names[i]) + " against " + names[j]);
            int touching = 0, apart = 0;
            for (int n = 0; n < 300; ++n) {
                auto a = Make(kinds[i], rng), b = Make(kinds[j], rng);
                const ShapeSketch sa = SketchOf(a->obj), sb = SketchOf(b->obj);
                ASSERT_NE(sa.kind, ShapeSketch::Other);
                ASSERT_NE(sb.kind, ShapeSketch::Other);
                Nearest near;
                world.contactPairTest(&a->obj, &b->obj, near);
                const btVector3 ca = Centre(a->obj), cb = Centre(b->obj);
                if (near.least <= tol) {
                    ++touching;
                    EXPECT_EQ(MeasureOverlap(sa, ca, sb, cb, tol + slack), Overlap::Touching)
                        << "case " << n << ": Bullet finds " << near.least;
                } else {
                    ++apart;
                    EXPECT_EQ(MeasureOverlap(sa, ca, sb, cb, tol - slack), Overlap::Apart)
                        << "case " << n << ": Bullet finds " << near.least;
                }
            }
            // The poses try both answers.
            EXPECT_GT(touching, 10);
            EXPECT_GT(apart, 10);
        }
}

TEST(TriggerMeasure, LeavesScaledShapesAndCompoundsOfManyToBullet) {
    btBoxShape box(btVector3(1, 1, 1));
    box.setLocalScaling(btVector3(2, 1, 1));
    btCollisionObject scaled;
    scaled.setCollisionShape(&box);
    EXPECT_EQ(SketchOf(scaled).kind, ShapeSketch::Other);
    btSphereShape ball(1);
    btCompoundShape two;
    two.addChildShape(btTransform::getIdentity(), &ball);
    two.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(3, 0, 0)), &ball);
    btCollisionObject pair;
    pair.setCollisionShape(&two);
    EXPECT_EQ(SketchOf(pair).kind, ShapeSketch::Other);
}

}  // namespace
}  // namespace convoy::phys
