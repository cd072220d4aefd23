// Sphere and box overlap tests for trigger pairs (see narrowphase.h).
#include "platform/physics/narrowphase.h"

#include <algorithm>
#include <cmath>

namespace convoy::phys {

namespace {

// Reduces a collision object to a small shape record, then decides from two records and two
// centres whether the shapes come within a tolerance. SketchOf fills the record, and
// MeasureOverlap picks a test by the two kinds. No state is kept here, so a sketch holds the size
// and turn from when it was taken and goes stale once a box turns or a shape is resized.
bool Unscaled(const btCollisionShape& s) {
    const btVector3& k = s.getLocalScaling();
    return k.x() == 1 && k.y() == 1 && k.z() == 1;
}

// A sphere (centre, radius) against a box (pose, half extents).
bool SphereBox(const btVector3& c, btScalar r, const btTransform& box, const btVector3& h,
               float tol) {
    const btVector3 local = box.invXform(c);
    btVector3 nearest(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                      std::clamp(local.z(), -h.z(), h.z()));
    // Squared lengths avoid a root. With half extent 1, radius 0.5 and tolerance 0.005, a centre
    // at local x = 1.504 is 0.504 from the face, within 0.505, so it touches. A centre inside the
    // box clamps to itself, giving distance zero.
    const btScalar reach = r + tol;
    return (local - nearest).length2() <= reach * reach;
}

// Two boxes by separating axes (the faces of each and the cross products of their edges), each
// box grown by half the tolerance.
bool BoxBox(const btTransform& ta, btVector3 ha, const btTransform& tb, btVector3 hb, float tol) {
    const btScalar grow = tol * 0.5f;
    ha += btVector3(grow, grow, grow);
    hb += btVector3(grow, grow, grow);
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    // B's axes in A's frame, and the centre of B in A's frame.
    btScalar R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            // Near-parallel edges have a cross product close to zero, so both sides of the edge
            // test nearly vanish; this small excess keeps rounding from reporting a false gap.
            AbsR[i][j] = std::fabs(R[i][j]) + btScalar(1e-6);
        }
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    const btScalar t[3] = {d.dot(A.getColumn(0)), d.dot(A.getColumn(1)), d.dot(A.getColumn(2))};
    for (int i = 0; i < 3; ++i) {
        btScalar rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        btScalar ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        btScalar tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is A's edge i crossed with B's edge j, so neither edge adds to its own
            // box's reach. It is not normalised: both sides of the comparison scale by its length
            // alike.
            btScalar ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            btScalar rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            btScalar tl = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

ShapeSketch SketchOf(const btCollisionObject& o) {
    ShapeSketch s;
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape || !Unscaled(*shape)) return s;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        s.kind = ShapeSketch::Sphere;
        s.radius = float(static_cast<const btSphereShape*>(shape)->getRadius());
    } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        s.kind = ShapeSketch::Box;
        // The extents include Bullet's collision margin, so this is the box's full size.
        s.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        s.basis = o.getWorldTransform().getBasis();
    }
    return s;
}

Overlap MeasureOverlap(const ShapeSketch& a, const btVector3& ca, const ShapeSketch& b,
                       const btVector3& cb, float tol) {
    // This must come first, as the branches below take whatever is not a sphere for a box.
    if (a.kind == ShapeSketch::Other || b.kind == ShapeSketch::Other) return Overlap::Unknown;
    bool touching;
    if (a.kind == ShapeSketch::Sphere && b.kind == ShapeSketch::Sphere) {
        btScalar reach = a.radius + b.radius + tol;
        touching = (ca - cb).length2() <= reach * reach;
    } else if (a.kind == ShapeSketch::Sphere) {
        touching = SphereBox(ca, a.radius, btTransform(b.basis, cb), b.half, tol);
    } else if (b.kind == ShapeSketch::Sphere) {
        touching = SphereBox(cb, b.radius, btTransform(a.basis, ca), a.half, tol);
    } else {
        touching = BoxBox(btTransform(a.basis, ca), a.half, btTransform(b.basis, cb), b.half, tol);
    }
    return touching ? Overlap::Touching : Overlap::Apart;
}

}  // namespace convoy::phys
