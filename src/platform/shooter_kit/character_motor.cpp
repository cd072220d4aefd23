#include "platform/shooter_kit/character_motor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace convoy {

namespace {

constexpr float kSkin = 0.002f;  // left between the capsule and what it touches

Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float MaxOf(const Vector3& v) {
    return std::max({v.x, v.y, v.z});
}

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    if (len2 < 1e-12f) return a;
    float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

// The closest points of two segments (p1-q1, p2-q2).
void ClosestSegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2,
                           const Vector3& q2, Vector3& c1, Vector3& c2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= 1e-12f) {
        t = Mathf::Clamp01(f / e);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= 1e-12f) {
            s = Mathf::Clamp01(-c / a);
        } else {
            float b = Vector3::Dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-12f ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Mathf::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Mathf::Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// The contact of the capsule with an oriented box (centre, rotation, half sizes).
bool BoxContact(const Vector3& c, const Quaternion& q, const Vector3& half, const Vector3& a,
                const Vector3& b, float r, CapsuleContact& out) {
    Quaternion inv = q.Inverse();
    Vector3 la = inv * (a - c), lb = inv * (b - c);
    // Quick reject: the segment's box grown by r misses the box.
    for (int k = 0; k < 3; ++k)
        if (std::min(la[k], lb[k]) > half[k] + r || std::max(la[k], lb[k]) < -half[k] - r)
            return false;
    auto clampBox = [&](const Vector3& p) {
        return Vector3{std::clamp(p.x, -half.x, half.x), std::clamp(p.y, -half.y, half.y),
                       std::clamp(p.z, -half.z, half.z)};
    };
    // Alternate projections between the segment and the box converge on the closest pair.
    Vector3 p = ClosestOnSegment(la, lb, Vector3::zero());
    Vector3 k = clampBox(p);
    for (int i = 0; i < 6; ++i) {
        Vector3 np = ClosestOnSegment(la, lb, k);
        Vector3 nk = clampBox(np);
        bool settled = (np - p).sqrMagnitude() < 1e-10f;
        p = np;
        k = nk;
        if (settled) break;
    }
    Vector3 d = p - k;
    float dist = d.magnitude();
    if (dist > 1e-5f) {
        if (dist >= r) return false;
        out.normal = q * (d / dist);
        out.depth = r - dist;
        return true;
    }
    // The segment runs inside the box: out through the nearest face.
    int axis = 0;
    float best = 1e30f;
    for (int ax = 0; ax < 3; ++ax) {
        float room = half[ax] - std::fabs(p[ax]);
        if (room < best) {
            best = room;
            axis = ax;
        }
    }
    Vector3 n;
    n[axis] = p[axis] >= 0 ? 1.0f : -1.0f;
    out.normal = q * n;
    out.depth = r + best;
    return true;
}

bool SphereContact(const Vector3& c, float radius, const Vector3& a, const Vector3& b, float r,
                   CapsuleContact& out) {
    Vector3 p = ClosestOnSegment(a, b, c);
    Vector3 d = p - c;
    float dist = d.magnitude();
    if (dist >= r + radius) return false;
    out.normal = dist > 1e-6f ? d / dist : Vector3::up();
    out.depth = r + radius - dist;
    return true;
}

}  // namespace

void ContactsWith(const Collider& col, const Vector3& a, const Vector3& b, float r,
                  std::vector<CapsuleContact>& out) {
    const Transform& t = col.transform();
    const Vector3 as = Abs(t.lossyScale());
    const Quaternion q = t.rotation();
    CapsuleContact c;
    c.collider = const_cast<Collider*>(&col);
    switch (col.shape()) {
        case Collider::Shape::Box: {
            auto& box = static_cast<const BoxCollider&>(col);
            Vector3 half = Vector3::Scale(box.size * 0.5f, as);
            if (BoxContact(t.TransformPoint(col.center), q, half, a, b, r, c)) out.push_back(c);
            break;
        }
        case Collider::Shape::Sphere: {
            auto& s = static_cast<const SphereCollider&>(col);
            if (SphereContact(t.TransformPoint(col.center), s.radius * MaxOf(as), a, b, r, c))
                out.push_back(c);
            break;
        }
        case Collider::Shape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(col);
            int dir = std::clamp(cap.direction, 0, 2);
            float rad = cap.radius * MaxOf(as);
            float half = std::max(0.0f, cap.height * as[dir] * 0.5f - rad);
            Vector3 axis;
            axis[dir] = 1;
            Vector3 centre = t.TransformPoint(col.center);
            Vector3 p2 = centre + q * (axis * half), q2 = centre - q * (axis * half);
            Vector3 c1, c2;
            ClosestSegmentSegment(a, b, p2, q2, c1, c2);
            Vector3 d = c1 - c2;
            float dist = d.magnitude();
            if (dist < r + rad) {
                c.normal = dist > 1e-6f ? d / dist : Vector3::up();
                c.depth = r + rad - dist;
                out.push_back(c);
            }
            break;
        }
        case Collider::Shape::Mesh: {
            auto& mesh = static_cast<const MeshCollider&>(col);
            if (mesh.boxes.empty()) {
                // An endless plane through the object, facing its up.
                Vector3 n = q * Vector3::up();
                Vector3 p0 = t.TransformPoint(col.center);
                float da = Vector3::Dot(a - p0, n), db = Vector3::Dot(b - p0, n);
                float dist = std::min(da, db);
                if (dist < r) {
                    c.normal = n;
                    c.depth = r - dist;
                    out.push_back(c);
                }
                break;
            }
            for (const GroundBox& g : mesh.boxes) {
                Vector3 centre = t.TransformPoint(col.center + g.center);
                Quaternion bq = q * Quaternion::Euler(g.rotation);
                Vector3 half = Vector3::Scale(g.size * 0.5f, as);
                if (BoxContact(centre, bq, half, a, b, r, c)) out.push_back(c);
            }
            break;
        }
    }
}

void CharacterMotor::Gather(const Vector3& feet, float reach, const Collider* self) {
    near_.clear();
    Vector3 mid = feet + Vector3::up() * (height * 0.5f);
    for (Collider* c : Physics::OverlapSphere(mid, height * 0.5f + reach, layerMask, false)) {
        if (c == self || c->isTrigger) continue;
        if (self && c->attachedRigidbody() && c->attachedRigidbody() == self->attachedRigidbody())
            continue;
        near_.push_back(c);
    }
}

bool CharacterMotor::Resolve(Vector3& feet, Vector3* velocity, MotorResult& r, bool pushBodies) {
    const float cosGround = std::cos(maxGroundSlope * Mathf::Deg2Rad);
    bool touched = false;
    for (int iter = 0; iter < 4; ++iter) {
        Vector3 a = feet + Vector3::up() * radius;
        Vector3 b = feet + Vector3::up() * std::max(radius, height - radius);
        contacts_.clear();
        for (Collider* c : near_) ContactsWith(*c, a, b, radius, contacts_);
        if (contacts_.empty()) break;
        // The deepest first: it decides the most.
        auto deepest = std::max_element(
            contacts_.begin(), contacts_.end(),
            [](const CapsuleContact& x, const CapsuleContact& y) { return x.depth < y.depth; });
        const CapsuleContact k = *deepest;
        if (k.depth <= kSkin) break;
        touched = true;
        const float push = k.depth - kSkin * 0.5f;
        Rigidbody* body = k.collider ? k.collider->attachedRigidbody() : nullptr;
        const bool dynamicBody = body && !body->isKinematic;
        if (k.normal.y >= cosGround) {
            // Ground: straight up, so that standing on a slope does not slide down it.
            feet.y += push / k.normal.y;
            r.grounded = true;
            r.groundNormal = k.normal;
            if (velocity && velocity->y < 0) velocity->y = 0;
        } else {
            feet += k.normal * push;
            if (k.normal.y < -0.5f) {
                r.hitCeiling = true;
                if (velocity && velocity->y > 0) velocity->y = 0;
            } else {
                r.hitWall = true;
            }
            if (velocity) {
                float into = Vector3::Dot(*velocity, k.normal);
                if (into < 0) {
                    Vector3 lost = k.normal * into;
                    if (k.normal.y < cosGround && k.normal.y > -0.5f) lost.y = 0;
                    *velocity -= lost;
                }
            }
            if (dynamicBody && pushBodies) {
                Vector3 shove = -k.normal;
                shove.y = 0;
                if (shove.sqrMagnitude() > 1e-6f)
                    body->AddForce(shove.normalized() * pushStrength, ForceMode::VelocityChange);
            }
        }
    }
    return touched;
}

MotorResult CharacterMotor::Slide(Vector3& feet, Vector3& velocity, const Vector3& step,
                                  bool pushBodies) {
    MotorResult r;
    const int steps = std::clamp(int(std::ceil(step.magnitude() / (radius * 0.5f))), 1, 32);
    const Vector3 part = step / float(steps);
    for (int i = 0; i < steps; ++i) {
        feet += part;
        Resolve(feet, &velocity, r, pushBodies && i == 0);
    }
    return r;
}

bool CharacterMotor::Snap(Vector3& feet, Vector3& velocity, float down, MotorResult& r) {
    const int probes = std::max(1, int(std::ceil(down / 0.05f)));
    for (int i = 1; i <= probes; ++i) {
        Vector3 trial = feet + Vector3::down() * (down * float(i) / float(probes));
        MotorResult t;
        Vector3 v = velocity;
        if (Resolve(trial, &v, t, false) && t.grounded) {
            feet = trial;
            velocity = v;
            r.grounded = true;
            r.groundNormal = t.groundNormal;
            return true;
        }
    }
    return false;
}

MotorResult CharacterMotor::Move(Vector3& feet, Vector3& velocity, float dt, bool snap,
                                 const Collider* self) {
    const Vector3 start = feet, startVelocity = velocity;
    const Vector3 step = velocity * dt;
    Gather(feet + step * 0.5f, step.magnitude() * 0.5f + std::max(snapDistance, stepOffset) + 0.1f,
           self);
    MotorResult r = Slide(feet, velocity, step, true);
    if (!r.grounded && snap && velocity.y <= 0) Snap(feet, velocity, snapDistance, r);

    // Stopped by an edge while walking: try stepping up onto it.
    Vector3 flat{step.x, 0, step.z};
    if (snap && r.hitWall && stepOffset > 0 && flat.sqrMagnitude() > 1e-8f) {
        Vector3 f = start + Vector3::up() * stepOffset;
        Vector3 v = startVelocity;
        v.y = 0;
        MotorResult up;
        Resolve(f, &v, up, false);
        if (!up.hitCeiling && f.y > start.y + stepOffset * 0.5f) {
            // At least a part of a radius across: a walker pressed against the edge has
            // little speed left to carry it over.
            const float reach = std::max(flat.magnitude(), radius * 0.5f);
            MotorResult across = Slide(f, v, flat.normalized() * reach, false);
            MotorResult down;
            const float drop = stepOffset + snapDistance;
            if (!across.hitCeiling && Snap(f, v, drop, down) && f.y > start.y + 0.01f) {
                const float gotFlat = Vector3(feet.x - start.x, 0, feet.z - start.z).magnitude();
                const float gotStep = Vector3(f.x - start.x, 0, f.z - start.z).magnitude();
                if (gotStep > gotFlat + 1e-4f) {
                    feet = f;
                    velocity = v;
                    velocity.y = 0;
                    r = down;
                    r.hitWall = across.hitWall;
                }
            }
        }
    }
    return r;
}

bool CharacterMotor::Fits(const Vector3& feet, float h, const Collider* self) {
    float keep = height;
    height = h;
    Gather(feet, 0.05f, self);
    Vector3 a = feet + Vector3::up() * (radius + 0.01f);
    Vector3 b = feet + Vector3::up() * std::max(radius + 0.01f, h - radius);
    contacts_.clear();
    for (Collider* c : near_) ContactsWith(*c, a, b, radius, contacts_);
    height = keep;
    for (auto& c : contacts_)
        if (c.depth > 0.01f) return false;
    return true;
}

}  // namespace convoy
