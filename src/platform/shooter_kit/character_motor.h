#pragma once
// The capsule the on-foot player walks as: moved by hand each physics step, kept out of every
// solid collider of the world (boxes, spheres, capsules, the ground's boxes and planes) by
// pushing it back out along the contact, in short sub-steps so that it never passes through a
// wall at running speed. Ground contacts push it straight up (it stands on slopes without
// sliding), walls take away the part of the velocity that goes into them (it slides along
// them), and a ceiling stops a jump; an edge no higher than `stepOffset` that stops it on the
// ground is stepped up onto (up, across, down, kept when it gets further). Triggers and the
// colliders it is told to ignore (its own) are not in its way.
#include <vector>

#include "platform/core/math.h"

namespace convoy {

class Collider;
class Rigidbody;

struct CapsuleContact {
    Vector3 normal;  // out of the obstacle, towards the capsule
    float depth = 0;
    Collider* collider = nullptr;
};

// The contacts of a capsule (the segment a-b swept by a sphere of radius r) with one collider:
// none, one, or one per box of a ground made of boxes.
void ContactsWith(const Collider& collider, const Vector3& a, const Vector3& b, float r,
                  std::vector<CapsuleContact>& out);

struct MotorResult {
    bool grounded = false;
    Vector3 groundNormal = Vector3::up();
    bool hitCeiling = false;
    bool hitWall = false;
};

class CharacterMotor {
  public:
    float radius = 0.35f;
    float height = 1.8f;        // feet to top
    float maxGroundSlope = 50;  // degrees; steeper contacts are walls
    float snapDistance = 0.3f;  // how far it follows the ground down (stairs, slopes)
    float stepOffset = 0.35f;   // the highest edge it steps up onto while walking
    int layerMask = -1;         // what it collides with
    float pushStrength = 2.0f;  // push given to dynamic bodies it walks into (m/s)

    // Moves the capsule whose feet are at `feet` by velocity × dt; `velocity` loses what the
    // obstacles took. `snap` keeps it on the ground it stood on (not after a jump).
    MotorResult Move(Vector3& feet, Vector3& velocity, float dt, bool snap, const Collider* self);
    // True when a capsule of `height` fits at `feet` (standing up from a crouch).
    bool Fits(const Vector3& feet, float height, const Collider* self);

  private:
    void Gather(const Vector3& feet, float reach, const Collider* self);
    MotorResult Slide(Vector3& feet, Vector3& velocity, const Vector3& step, bool pushBodies);
    bool Snap(Vector3& feet, Vector3& velocity, float down, MotorResult& r);
    bool Resolve(Vector3& feet, Vector3* velocity, MotorResult& r, bool pushBodies);
    std::vector<Collider*> near_;
    std::vector<CapsuleContact> contacts_;
};

}  // namespace convoy
