#pragma once
// The on-foot player. The object's position is the player's feet; it turns about the vertical
// with the view (yaw), the pitch is kept here for the camera. It reads only its FPSInput.
//
// Movement runs in the physics step (a CharacterMotor capsule: walls, slopes, steps, ceilings),
// turning in every frame (so the view answers the mouse at once); CameraControl places the
// camera between the last two physics positions. The object's CapsuleCollider is fitted to
// the capsule (standing or crouched) and a kinematic Rigidbody carries it, so that triggers,
// enemies' rays and explosions find the player.
//
// Damage (Damageable): hit points go down, the HUD's red flash rises and fades, a hurt sound
// plays; at 0 the player dies once: the controls stop, the view falls to the ground and
// `onDied` runs. A fall faster than `fallDamageSpeed` hurts.
//
// Use: every frame a ray from the eyes, `useDistance` long, looks for an object with an
// operation named "PickUpItem" on one of its components (or a parent's); when one comes into
// view `onInteractableSeen` runs, when it leaves `onInteractableLost`; the use press sends
// "PickUpItem" to it (every component there that has the operation).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/shooter_kit/character_motor.h"
#include "platform/shooter_kit/damage.h"

namespace convoy {

class FPSInput;
class CapsuleCollider;
class AudioSource;

class FPSPlayer : public Behaviour, public Damageable {
  public:
    float walkSpeed = 4.2f;
    float runSpeed = 7.2f;
    float crouchSpeed = 2.0f;
    float acceleration = 40.0f;
    float airControl = 0.25f;
    float jumpHeight = 1.0f;
    float gravity = 20.0f;
    float standingHeight = 1.8f;
    float crouchingHeight = 1.15f;
    float radius = 0.35f;
    float eyeBelowTop = 0.12f;
    float lookSensitivity = 1.0f;
    float stickSpeed = 170.0f;
    float maxPitch = 85.0f;
    bool invertY = false;
    float hitPoints = 100.0f;
    float maxHitPoints = 100.0f;
    float fallDamageSpeed = 13.0f;
    float useDistance = 2.5f;
    float slowMotionScale = 0.3f;
    float strideLength = 2.1f;
    std::string hurtSound = "Audio/PlayerHurt";
    std::string deathSound = "Audio/PlayerDeath";
    std::string landSound = "Audio/Land";
    std::vector<std::string> footstepSounds{"Audio/PlayerStep1", "Audio/PlayerStep2",
                                            "Audio/PlayerStep3", "Audio/PlayerStep4"};
    ObjectRef hudTemplate;
    CallbackList onDied;
    CallbackList onInteractableSeen;
    CallbackList onInteractableLost;

    // Read-outs.
    bool dead = false;
    bool grounded = false;
    bool crouched = false;
    bool running = false;
    float pitch = 0;
    Vector3 velocity;

    // Operations.
    void SlowMotion(float seconds);
    void Damage(float amount);
    void Heal(float amount);
    void Kill();
    void LookAtObject(GameObject* target);

    // Damageable.
    void TakeDamage(const DamageInfo& info) override;
    bool IsDead() const override { return dead; }

    // For the camera and the weapons.
    Vector3 SmoothFeet() const;  // between the last two physics steps
    float EyeHeight() const { return eyeHeight_; }
    Vector3 EyePosition() const;      // the camera's place (without the bob)
    Quaternion ViewRotation() const;  // where the view points, recoil included
    float yaw() const { return yaw_; }
    // Weapon recoil: the view kicks up (and a little sideways) and comes back.
    void AddRecoil(float upDegrees, float sideDegrees);
    Vector2 recoil() const { return recoil_; }
    // Explosions push the player.
    void AddImpulse(const Vector3& velocityChange);
    // 0 standing still .. 1 at running speed, on the ground.
    float MoveAmount() const;
    // The walking cycle in strides (the camera's and the weapons' bob), and the last landing's
    // strength (0..1, fading).
    float stridePhase() const { return stride_; }
    float landing() const { return landing_; }
    float damageFlash() const { return flash_; }
    // What the use ray rests on (an object with "PickUpItem"), or nullptr.
    GameObject* interactable() const { return looking_.get(); }
    // The HUD piece made from hudTemplate.
    GameObject* hud() const { return hud_.get(); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    static FPSPlayer* Active();  // the first enabled player on an active object
    // The window captures the mouse for looking while this holds: an on-foot player is active
    // and alive, the game runs (not paused), and no open panel waits for a press (an opening's
    // OK, the pause or an end panel): the pointer is the player's to press it with.
    static bool WantsMouseLook();

  private:
    Routine SlowMotionRoutine(float seconds);
    void Look(float dt);
    void UseRay();
    void FitCollider();
    void Footsteps(float distance);
    void Play(const std::string& clip, float volume = 1.0f);
    void Die();
    FPSInput* input_ = nullptr;
    CapsuleCollider* capsule_ = nullptr;
    AudioSource* audio_ = nullptr;
    CharacterMotor motor_;
    Vector3 prevFeet_, feet_;
    bool placed_ = false;
    float yaw_ = 0;
    Vector2 recoil_;
    float eyeHeight_ = 1.68f;
    float height_ = 1.8f;
    float stride_ = 0;
    float stepDistance_ = 0;
    int nextStep_ = 0;
    float landing_ = 0;
    float flash_ = 0;
    float airTime_ = 0;
    bool jumpQueued_ = false;
    bool jumped_ = false;
    Ref<GameObject> looking_;
    Ref<GameObject> hud_;
    float slowUntil_ = 0;
};

}  // namespace convoy
