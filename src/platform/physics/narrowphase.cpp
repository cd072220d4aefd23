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

// The nearest points of two segments p0 + s (p1 - p0) and q0 + t (q1 - q0), s and t in [0, 1]:
// their squared distance.
btScalar SegmentSegment2(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                         const btVector3& q1) {
    const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    const btScalar eps = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= eps && e <= eps) return r.length2();
    if (a <= eps) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= eps) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > eps ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

btScalar PointSegment2(const btVector3& c, const btVector3& p0, const btVector3& p1) {
    const btVector3 d = p1 - p0;
    const btScalar l2 = d.length2();
    const btScalar s = l2 > btScalar(1e-12)
                           ? std::clamp((c - p0).dot(d) / l2, btScalar(0), btScalar(1))
                           : btScalar(0);
    return (c - (p0 + d * s)).length2();
}

// Squared distance from a point given in a box's frame to the box.
btScalar PointBox2(const btVector3& local, const btVector3& h) {
    btVector3 out(std::max(std::fabs(local.x()) - h.x(), btScalar(0)),
                  std::max(std::fabs(local.y()) - h.y(), btScalar(0)),
                  std::max(std::fabs(local.z()) - h.z(), btScalar(0)));
    return out.length2();
}

// A segment (with a radius around it) against a box: the distance from the points of a segment
// to a box is convex along the segment, so a golden-section search finds its least value.
bool SegmentBox(const btVector3& p0, const btVector3& p1, btScalar r, const btTransform& box,
                const btVector3& h, float tol) {
    const btScalar reach = r + tol, reach2 = reach * reach;
    const btVector3 a = box.invXform(p0), b = box.invXform(p1);
    // Far apart along some face axis of the box: no need to search.
    for (int i = 0; i < 3; ++i)
        if (std::min(a[i], b[i]) > h[i] + reach || std::max(a[i], b[i]) < -h[i] - reach)
            return false;
    const btVector3 d = b - a;
    auto f = [&](btScalar t) { return PointBox2(a + d * t, h); };
    constexpr btScalar kGold = btScalar(0.6180339887);
    btScalar lo = 0, hi = 1;
    btScalar x1 = hi - kGold * (hi - lo), x2 = lo + kGold * (hi - lo);
    btScalar f1 = f(x1), f2 = f(x2);
    if (f(0) <= reach2 || f(1) <= reach2) return true;
    for (int k = 0; k < 40; ++k) {
        if (f1 <= reach2 || f2 <= reach2) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGold * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGold * (hi - lo);
            f2 = f(x2);
        }
    }
    return std::min(f1, f2) <= reach2;
}

// How far a sketched shape reaches from its centre along a unit direction.
btScalar Reach(const ShapeSketch& s, const btVector3& n) {
    switch (s.kind) {
        case ShapeSketch::Sphere:
            return s.radius;
        case ShapeSketch::Capsule:
            return s.radius + s.halfLength * std::fabs(s.basis.getColumn(s.axis).dot(n));
        case ShapeSketch::Box:
            return s.half.x() * std::fabs(s.basis.getColumn(0).dot(n)) +
                   s.half.y() * std::fabs(s.basis.getColumn(1).dot(n)) +
                   s.half.z() * std::fabs(s.basis.getColumn(2).dot(n));
        default:
            return 0;
    }
}

void CapsuleEnds(const ShapeSketch& s, const btVector3& c, btVector3& p0, btVector3& p1) {
    const btVector3 along = s.basis.getColumn(s.axis) * s.halfLength;
    p0 = c - along;
    p1 = c + along;
}

// The sketch of a convex shape turned by `basis` in the world.
ShapeSketch SketchConvex(const btCollisionShape& shape, const btMatrix3x3& basis) {
    ShapeSketch s;
    if (!Unscaled(shape)) return s;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            s.kind = ShapeSketch::Sphere;
            s.radius = float(static_cast<const btSphereShape&>(shape).getRadius());
            break;
        case BOX_SHAPE_PROXYTYPE:
            s.kind = ShapeSketch::Box;
            s.half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            s.margin = float(shape.getMargin());
            s.basis = basis;
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            s.kind = ShapeSketch::Capsule;
            s.radius = float(cap.getRadius());
            s.halfLength = float(cap.getHalfHeight());
            s.axis = uint8_t(cap.getUpAxis());
            s.basis = basis;
            break;
        }
        default:
            break;
    }
    return s;
}

}  // namespace

ShapeSketch SketchOf(const btCollisionObject& o) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape || !Unscaled(*shape)) return {};
    const btTransform& pose = o.getWorldTransform();
    switch (shape->getShapeType()) {
        case STATIC_PLANE_PROXYTYPE: {
            const auto& plane = *static_cast<const btStaticPlaneShape*>(shape);
            ShapeSketch s;
            s.kind = ShapeSketch::Plane;
            s.normal = (pose.getBasis() * plane.getPlaneNormal()).normalized();
            s.offset = float(plane.getPlaneConstant() + s.normal.dot(pose.getOrigin()));
            return s;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            // A body whose one collider is set off from its frame: the child, turned as it sits.
            const auto& compound = *static_cast<const btCompoundShape*>(shape);
            if (compound.getNumChildShapes() != 1) return {};
            return SketchConvex(*compound.getChildShape(0),
                                pose.getBasis() * compound.getChildTransform(0).getBasis());
        }
        default:
            return SketchConvex(*shape, pose.getBasis());
    }
}

Overlap MeasureOverlap(const ShapeSketch& a, const btVector3& ca, const ShapeSketch& b,
                       const btVector3& cb, float tol) {
    if (a.kind == ShapeSketch::Other || b.kind == ShapeSketch::Other) return Overlap::Unknown;
    if (a.kind == ShapeSketch::Plane && b.kind == ShapeSketch::Plane) return Overlap::Unknown;
    // Everything below a plane is inside it.
    if (a.kind == ShapeSketch::Plane || b.kind == ShapeSketch::Plane) {
        const ShapeSketch& plane = a.kind == ShapeSketch::Plane ? a : b;
        const ShapeSketch& other = a.kind == ShapeSketch::Plane ? b : a;
        const btVector3& c = a.kind == ShapeSketch::Plane ? cb : ca;
        const btScalar gap = plane.normal.dot(c) - plane.offset - Reach(other, plane.normal);
        return gap <= tol ? Overlap::Touching : Overlap::Apart;
    }
    // In the order sphere, capsule, box.
    auto rank = [](const ShapeSketch& s) {
        return s.kind == ShapeSketch::Sphere ? 0 : s.kind == ShapeSketch::Capsule ? 1 : 2;
    };
    const bool swap = rank(a) > rank(b);
    const ShapeSketch& x = swap ? b : a;
    const ShapeSketch& y = swap ? a : b;
    const btVector3& cx = swap ? cb : ca;
    const btVector3& cy = swap ? ca : cb;
    bool touching = false;
    if (x.kind == ShapeSketch::Sphere && y.kind == ShapeSketch::Sphere) {
        btScalar reach = x.radius + y.radius + tol;
        touching = (cx - cy).length2() <= reach * reach;
    } else if (x.kind == ShapeSketch::Sphere && y.kind == ShapeSketch::Capsule) {
        btVector3 q0, q1;
        CapsuleEnds(y, cy, q0, q1);
        btScalar reach = x.radius + y.radius + tol;
        touching = PointSegment2(cx, q0, q1) <= reach * reach;
    } else if (x.kind == ShapeSketch::Sphere) {
        touching = SphereBox(cx, x.radius, btTransform(y.basis, cy), y.half, tol);
    } else if (x.kind == ShapeSketch::Capsule && y.kind == ShapeSketch::Capsule) {
        btVector3 p0, p1, q0, q1;
        CapsuleEnds(x, cx, p0, p1);
        CapsuleEnds(y, cy, q0, q1);
        btScalar reach = x.radius + y.radius + tol;
        touching = SegmentSegment2(p0, p1, q0, q1) <= reach * reach;
    } else if (x.kind == ShapeSketch::Capsule) {
        btVector3 p0, p1;
        CapsuleEnds(x, cx, p0, p1);
        // Against a capsule a box is its core rounded by its margin, as Bullet takes it.
        const btScalar m = std::min({btScalar(y.margin), y.half.x(), y.half.y(), y.half.z()});
        touching = SegmentBox(p0, p1, x.radius + m, btTransform(y.basis, cy),
                              y.half - btVector3(m, m, m), tol);
    } else {
        touching = BoxBox(btTransform(x.basis, cx), x.half, btTransform(y.basis, cy), y.half, tol);
    }
    return touching ? Overlap::Touching : Overlap::Apart;
}

}  // namespace convoy::phys
