#pragma once
// What weapons leave in the world: explosions, bullet impact marks and blood. It sits on the
// player's object (game code finds it through the main camera's controller) and keeps the marks
// it makes, reusing the oldest once `maxMarks` are out.
//
// An explosion at a point: every character (Damageable) with a collider within
// `explosionRadius` takes `explosionDamage` scaled down linearly with the distance to its
// nearest collider (full at the centre, none at the edge); every dynamic body there is pushed
// away from the centre (and a little up) by `explosionForce`, scaled the same way; the player
// is thrown likewise; enemies hear it. A flash and a cloud of smoke grow and fade, and the
// explosion sound plays at the point.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

struct RaycastHit;

// Shows or hides the drawing of an object and its children (their renderers), leaving the objects
// active: for a flash that blinks many times a second, or a mark put back to use.
void ShowRenderers(GameObject* object, bool on);

// The streak of a bullet from `from` to `to`, seen for a moment (the enemies' shots: the player
// sees where fire comes from).
void ShotTracer(const Vector3& from, const Vector3& to);

class WeaponEffects : public Behaviour {
  public:
    float explosionRadius = 8.0f;
    float explosionDamage = 220.0f;
    float explosionForce = 14.0f;
    std::string explosionSound = "Audio/Explosion";
    int maxMarks = 48;
    float markLifetime = 20.0f;

    // Operations: an explosion at the object's position (scene events), or in code at a point.
    void ExplodeAt(GameObject* where);
    void Explode(const Vector3& position);
    // The mark of a bullet that struck `hit` (blood when it struck flesh).
    void ImpactMark(const RaycastHit& hit, bool flesh);

    // The weapon effects of the on-foot player (through the main camera's controller), else
    // the first active one; nullptr when the scene has none.
    static WeaponEffects* Main();

    void Update() override;
    void OnDestroy() override;

  private:
    struct Mark {
        Ref<GameObject> object;
        float born = 0;
    };
    std::vector<Mark> marks_;
    size_t nextMark_ = 0;
};

// A short-lived visual: grows from `startScale` to `endScale`, fades its renderers' colour to
// nothing and removes its object after `lifetime` seconds (explosions, smoke, blood puffs).
class EffectLifetime : public Behaviour {
  public:
    float lifetime = 1.0f;
    float startScale = 1.0f;
    float endScale = 1.0f;
    float rise = 0.0f;

    void Start() override;
    void Update() override;

  private:
    float born_ = 0;
    Vector3 base_;
    Vector3 scale_ = Vector3::one();
    std::vector<float> alphas_;
};

}  // namespace convoy
