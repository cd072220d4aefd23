#pragma once
// The player's weapons. Each Weapon is one gun: its settings, its magazine and reserve, and its
// model (the Weapon's object, below the main camera, on the "Weapons" layer so the weapons
// camera draws it over the world). PlayerWeapons holds them and does the work for the one in
// hand:
//
//  - Firing: while fire is held (on each press for a gun that is not automatic) and the fire
//    interval has passed, a round leaves the magazine and `pellets` rays go out from the eyes
//    along the view, each turned at random within the spread cone. A ray ends on the first
//    collider of the world that is not the player's; what it strikes is hurt (ApplyDamage:
//    head shots, "Flesh"), pushed (a dynamic body gets `force` at the point), and marked
//    (an impact mark on the world, blood on flesh); the hit marker flashes when something that
//    can be hurt was hit (red for a kill). Every shot is heard by the enemies within
//    `noiseRadius` and kicks the view (recoil).
//  - Spread: `spread` from the hip, `aimSpread` while zoomed; each shot adds `spreadPerShot` up
//    to `maxSpread`, which wears off at `spreadRecovery` degrees a second; walking adds up to
//    `moveSpread`, being in the air more, crouching takes a third off.
//  - Reload: the reload press, or a shot tried on an empty magazine with rounds in reserve,
//    fills the magazine from the reserve after `reloadTime` (the model dips meanwhile); no
//    shot goes out while reloading. A shot tried on an empty magazine with nothing in reserve
//    clicks.
//  - Zoom: held, the view eases to `aimFov`, the model comes to the middle and the crosshair
//    goes; not while reloading or running. Running lowers the gun; firing stops a run.
//  - Switching: keys 1, 2, 3 pick a weapon by its place, the switch press the next one the player
//    owns (`haveWeapon`); the old one goes down and the new one comes up (`switchTime`).
//    Switching cancels a reload.
//  - HUD: at start PlayerWeapons makes the pieces "Crosshair(Clone)", "Hitmarker(Clone)" and
//    "AmmoText(Clone)" from its templates, shows them while it is enabled and removes them with
//    itself.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class FPSPlayer;
class FPSInput;
class CameraControl;
class AudioSource;

class Weapon : public Behaviour {
  public:
    std::string weaponName = "Rifle";
    bool haveWeapon = true;
    bool automatic = true;
    float fireInterval = 0.1f;
    float damage = 26.0f;
    float range = 250.0f;
    int pellets = 1;
    float spread = 1.2f;
    float aimSpread = 0.25f;
    float spreadPerShot = 0.5f;
    float maxSpread = 5.0f;
    float spreadRecovery = 8.0f;
    float moveSpread = 2.5f;
    float recoilUp = 0.9f;
    float recoilSide = 0.35f;
    float kickBack = 0.04f;
    int magazineSize = 30;
    int ammo = 30;
    int reserveAmmo = 120;
    int maxReserveAmmo = 240;
    float reloadTime = 2.0f;
    float aimFov = 45.0f;
    float force = 3.0f;
    float noiseRadius = 45.0f;
    std::string fireSound = "Audio/RifleShot";
    std::string reloadSound = "Audio/RifleReload";
    std::string emptySound = "Audio/DryFire";
    ObjectRef muzzleFlash;
    Vector3 hipPosition{0.22f, -0.22f, 0.45f};
    Vector3 aimPosition{0.0f, -0.13f, 0.34f};

    // Rounds into the reserve (capped at maxReserveAmmo).
    void AddAmmo(int rounds);
    // The player owns it from now on (a pick-up, the combat manager's shotgun).
    void Give();
};

class PlayerWeapons : public Behaviour {
  public:
    std::vector<Ref<Weapon>> weapons;
    int currentWeapon = 0;
    ObjectRef player;
    float switchTime = 0.45f;
    int hitLayers = -1;
    ObjectRef crosshairTemplate;
    ObjectRef hitmarkerTemplate;
    ObjectRef ammoTextTemplate;

    // Read-outs.
    bool reloading = false;
    bool aiming = false;
    float currentSpread = 0;

    // Operations.
    void SelectWeapon(int index);  // by place in `weapons`, if owned
    void NextWeapon();
    void Reload();
    void AddAmmo(int rounds);  // to the weapon in hand

    Weapon* current() const;
    FPSPlayer* owner() const;
    CameraControl* cameraControl() const;
    // Fires one shot of the weapon in hand now, as a press would (tests, scripts); false when
    // it cannot (empty, reloading, switching, dead).
    bool FireOnce();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    bool CanFire() const;
    void Shoot(Weapon& w);
    void StartReload(Weapon& w);
    void Pose(float dt);
    void ShowHud(bool on);
    void UpdateHud();
    void Collect();
    void PlayOneShot(const std::string& clip, float volume = 1.0f);
    FPSInput* input() const;
    AudioSource* audio_ = nullptr;
    float nextShot_ = 0;
    float reloadEnd_ = 0;
    float reloadStart_ = 0;
    float bloom_ = 0;
    float kick_ = 0;
    float flashUntil_ = -1;
    float switchStart_ = -100;
    bool fireHeld_ = false;
    float runLower_ = 0;
    float zoomBlend_ = 0;
    Ref<GameObject> crosshair_, hitmarker_, ammoText_;
};

}  // namespace convoy
