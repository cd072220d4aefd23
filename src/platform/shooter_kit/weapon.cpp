#include "platform/shooter_kit/weapon.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/shooter_kit/camera_control.h"
#include "platform/shooter_kit/damage.h"
#include "platform/shooter_kit/fps_input.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/hud.h"
#include "platform/shooter_kit/npc_registry.h"
#include "platform/shooter_kit/weapon_effects.h"

namespace convoy {

CONVOY_COMPONENT(Weapon) {
    t.field("weaponName", &Weapon::weaponName, "the name the ammo display shows");
    t.field("haveWeapon", &Weapon::haveWeapon,
            "the player owns it (only owned weapons can be picked)");
    t.field("automatic", &Weapon::automatic, "fires for as long as the trigger is held");
    t.field("fireInterval", &Weapon::fireInterval, "least time between two shots, s");
    t.field("damage", &Weapon::damage, "damage of each ray (pellet) that strikes");
    t.field("range", &Weapon::range, "how far a ray reaches, m");
    t.field("pellets", &Weapon::pellets, "rays per shot (a shotgun fires several)");
    t.field("spread", &Weapon::spread, "spread from the hip: the cone's half-angle, degrees");
    t.field("aimSpread", &Weapon::aimSpread, "spread while zoomed, degrees");
    t.field("spreadPerShot", &Weapon::spreadPerShot, "spread each shot adds, degrees");
    t.field("maxSpread", &Weapon::maxSpread, "the most spread shooting builds up, degrees");
    t.field("spreadRecovery", &Weapon::spreadRecovery, "built-up spread lost per second, degrees");
    t.field("moveSpread", &Weapon::moveSpread, "spread added at full running speed, degrees");
    t.field("recoilUp", &Weapon::recoilUp, "upward kick of the view per shot, degrees");
    t.field("recoilSide", &Weapon::recoilSide, "most sideways kick per shot, degrees");
    t.field("kickBack", &Weapon::kickBack, "how far the model jumps back per shot, m");
    t.field("magazineSize", &Weapon::magazineSize, "rounds a full magazine holds");
    t.field("ammo", &Weapon::ammo, "rounds in the magazine now");
    t.field("reserveAmmo", &Weapon::reserveAmmo, "rounds carried besides the magazine");
    t.field("maxReserveAmmo", &Weapon::maxReserveAmmo, "the most rounds carried in reserve");
    t.field("reloadTime", &Weapon::reloadTime, "seconds a reload takes");
    t.field("aimFov", &Weapon::aimFov, "field of view while zoomed, degrees");
    t.field("force", &Weapon::force, "push on a dynamic body a ray strikes, N·s");
    t.field("noiseRadius", &Weapon::noiseRadius, "enemies this near hear each shot, m");
    t.field("fireSound", &Weapon::fireSound, "sound of a shot");
    t.field("reloadSound", &Weapon::reloadSound, "sound of a reload");
    t.field("emptySound", &Weapon::emptySound, "click of a shot on an empty gun");
    t.field("muzzleFlash", &Weapon::muzzleFlash,
            "object shown for a moment at each shot (default: the child \"MuzzleFlash\")");
    t.field("hipPosition", &Weapon::hipPosition, "the model's place below the camera when held");
    t.field("aimPosition", &Weapon::aimPosition, "the model's place while zoomed");
    t.op("AddAmmo", &Weapon::AddAmmo, "adds that many rounds to the reserve, up to maxReserveAmmo");
    t.op("Give", &Weapon::Give, "the player owns the weapon from now on");
}

CONVOY_COMPONENT(PlayerWeapons) {
    t.field("weapons", &PlayerWeapons::weapons,
            "the weapons in order (keys 1, 2, 3...); empty: the Weapons below this object");
    t.field("currentWeapon", &PlayerWeapons::currentWeapon, "place of the weapon in hand");
    t.field("player", &PlayerWeapons::player,
            "the FPSPlayer that holds them; empty: the main camera controller's player");
    t.field("switchTime", &PlayerWeapons::switchTime, "seconds a change of weapon takes");
    t.field("hitLayers", &PlayerWeapons::hitLayers,
            "layers the shots strike (the player's, Ignore Raycast, UI and Trigger never)");
    t.field("crosshairTemplate", &PlayerWeapons::crosshairTemplate,
            "template of the crosshair (a Crosshair piece)");
    t.field("hitmarkerTemplate", &PlayerWeapons::hitmarkerTemplate,
            "template of the hit marker (a Hitmarker piece)");
    t.field("ammoTextTemplate", &PlayerWeapons::ammoTextTemplate,
            "template of the ammo display (an AmmoText piece)");
    t.field("reloading", &PlayerWeapons::reloading, "read-out: a reload is under way");
    t.field("aiming", &PlayerWeapons::aiming, "read-out: zoomed in");
    t.field("currentSpread", &PlayerWeapons::currentSpread,
            "read-out: the spread of the next shot, degrees");
    t.op("SelectWeapon", &PlayerWeapons::SelectWeapon,
         "takes the weapon at that place in hand, if the player owns it");
    t.op("NextWeapon", &PlayerWeapons::NextWeapon, "takes the next owned weapon in hand");
    t.op("Reload", &PlayerWeapons::Reload,
         "reloads the weapon in hand (if it is not full and rounds are left in reserve)");
    t.op("AddAmmo", &PlayerWeapons::AddAmmo,
         "adds that many rounds to the reserve of the weapon in hand");
}

namespace {

int LayerBit(const char* name) {
    int l = LayerMask::NameToLayer(name);
    return l >= 0 ? 1 << l : 0;
}

// A direction within `degrees` of forward, evenly over the cone's disc.
Vector3 InCone(float degrees) {
    if (degrees <= 0) return Vector3::forward();
    float off = degrees * std::sqrt(Random::value());
    float around = Random::Range(0.0f, 360.0f);
    return Quaternion::AngleAxis(around, Vector3::forward()) *
           (Quaternion::AngleAxis(off, Vector3::up()) * Vector3::forward());
}

GameObject* MuzzleOf(Weapon& w) {
    if (GameObject* m = w.muzzleFlash.get()) return m;
    if (Transform* t = w.transform().Find("MuzzleFlash")) {
        w.muzzleFlash = &t->gameObject();
        return &t->gameObject();
    }
    return nullptr;
}

}  // namespace

void Weapon::AddAmmo(int rounds) {
    if (rounds <= 0) return;
    reserveAmmo = std::min(maxReserveAmmo, reserveAmmo + rounds);
}

void Weapon::Give() {
    haveWeapon = true;
}

// ---- PlayerWeapons -----------------------------------------------------------------------

void PlayerWeapons::Collect() {
    if (!weapons.empty()) return;
    for (Weapon* w : gameObject().GetComponentsInChildren<Weapon>(true)) weapons.push_back(w);
}

Weapon* PlayerWeapons::current() const {
    if (currentWeapon < 0 || currentWeapon >= int(weapons.size())) return nullptr;
    return weapons[size_t(currentWeapon)].get();
}

CameraControl* PlayerWeapons::cameraControl() const {
    // The weapons hang below the camera that shows them.
    if (CameraControl* cc = gameObject().GetComponentInParent<CameraControl>()) return cc;
    return CameraControl::Main();
}

FPSPlayer* PlayerWeapons::owner() const {
    if (GameObject* go = player.get()) return go->GetComponent<FPSPlayer>();
    if (CameraControl* cc = cameraControl()) return cc->player();
    return FPSPlayer::Active();
}

FPSInput* PlayerWeapons::input() const {
    FPSPlayer* p = owner();
    return p ? p->GetComponent<FPSInput>() : nullptr;
}

void PlayerWeapons::Awake() {
    Collect();
    audio_ = GetComponent<AudioSource>();
    if (!audio_) {
        audio_ = gameObject().AddComponent<AudioSource>();
        audio_->playOnAwake = false;
    }
    // The weapon in hand must be one the player owns.
    Weapon* w = current();
    if (!w || !w->haveWeapon) {
        for (size_t i = 0; i < weapons.size(); ++i)
            if (weapons[i] && weapons[i]->haveWeapon) {
                currentWeapon = int(i);
                break;
            }
    }
    for (size_t i = 0; i < weapons.size(); ++i)
        if (Weapon* x = weapons[i].get()) {
            x->gameObject().SetActive(int(i) == currentWeapon);
            ShowRenderers(MuzzleOf(*x), false);
        }
}

void PlayerWeapons::Start() {
    auto make = [](const ObjectRef& t) -> Ref<GameObject> {
        return t ? Ref<GameObject>(InstantiateHudPiece(t.get())) : Ref<GameObject>();
    };
    crosshair_ = make(crosshairTemplate);
    hitmarker_ = make(hitmarkerTemplate);
    ammoText_ = make(ammoTextTemplate);
    ShowHud(isActiveAndEnabled());
    UpdateHud();
}

void PlayerWeapons::OnEnable() {
    ShowHud(true);
}

void PlayerWeapons::OnDisable() {
    ShowHud(false);
    if (CameraControl* cc = cameraControl()) cc->zoomFov = 0;
    aiming = false;
}

void PlayerWeapons::OnDestroy() {
    for (auto* r : {&crosshair_, &hitmarker_, &ammoText_})
        if (GameObject* g = r->get()) Destroy(g);
}

void PlayerWeapons::ShowHud(bool on) {
    for (auto* r : {&crosshair_, &hitmarker_, &ammoText_})
        if (GameObject* g = r->get()) g->SetActive(on);
}

void PlayerWeapons::PlayOneShot(const std::string& clip, float volume) {
    if (audio_ && !clip.empty()) audio_->PlayOneShot(AudioClip::Load(clip), volume);
}

void PlayerWeapons::SelectWeapon(int index) {
    if (index < 0 || index >= int(weapons.size()) || index == currentWeapon) return;
    Weapon* next = weapons[size_t(index)].get();
    if (!next || !next->haveWeapon) return;
    if (Weapon* old = current()) {
        ShowRenderers(MuzzleOf(*old), false);
        old->gameObject().SetActive(false);
    }
    reloading = false;
    currentWeapon = index;
    next->gameObject().SetActive(true);
    switchStart_ = Time::time();
    bloom_ = 0;
    PlayOneShot("Audio/WeaponSwitch", 0.7f);
    UpdateHud();
}

void PlayerWeapons::NextWeapon() {
    const int n = int(weapons.size());
    for (int k = 1; k < n; ++k) {
        int i = (currentWeapon + k) % n;
        if (Weapon* w = weapons[size_t(i)].get(); w && w->haveWeapon) {
            SelectWeapon(i);
            return;
        }
    }
}

void PlayerWeapons::Reload() {
    Weapon* w = current();
    if (!w || reloading || w->ammo >= w->magazineSize || w->reserveAmmo <= 0) return;
    if (Time::time() < switchStart_ + switchTime) return;
    if (FPSPlayer* p = owner(); p && p->dead) return;
    StartReload(*w);
}

void PlayerWeapons::AddAmmo(int rounds) {
    if (Weapon* w = current()) w->AddAmmo(rounds);
}

void PlayerWeapons::StartReload(Weapon& w) {
    reloading = true;
    reloadStart_ = Time::time();
    reloadEnd_ = reloadStart_ + w.reloadTime;
    PlayOneShot(w.reloadSound);
}

bool PlayerWeapons::CanFire() const {
    Weapon* w = current();
    FPSPlayer* p = owner();
    return w && p && !p->dead && !reloading && w->ammo > 0 &&
           Time::time() >= switchStart_ + switchTime;
}

bool PlayerWeapons::FireOnce() {
    if (!CanFire()) return false;
    Shoot(*current());
    return true;
}

void PlayerWeapons::Shoot(Weapon& w) {
    FPSPlayer* p = owner();
    if (!p) return;
    w.ammo--;
    const Vector3 eye = p->EyePosition();
    const Quaternion view = p->ViewRotation();
    const int mask = hitLayers & ~(LayerBit("Player") | LayerBit("Ignore Raycast") |
                                   LayerBit("UI") | LayerBit("Trigger") | LayerBit("Weapons"));
    bool hurt = false, killed = false;
    WeaponEffects* fx = p->GetComponent<WeaponEffects>();
    if (!fx) fx = WeaponEffects::Main();
    for (int i = 0; i < std::max(1, w.pellets); ++i) {
        const Vector3 dir = view * InCone(currentSpread);
        RaycastHit hit;
        if (!RaycastSkipping(eye, dir, w.range, &p->gameObject(), &hit, mask, false)) continue;
        DamageInfo info;
        info.amount = w.damage;
        info.point = hit.point;
        info.direction = dir;
        info.attacker = &p->gameObject();
        HitResult r = ApplyDamage(*hit.collider, info);
        hurt |= r.damaged;
        killed |= r.killed;
        if (hit.rigidbody && !hit.rigidbody->isKinematic)
            hit.rigidbody->AddForceAtPosition(dir * w.force, hit.point, ForceMode::Impulse);
        if (fx) fx->ImpactMark(hit, r.flesh);
    }
    if (hurt)
        if (GameObject* h = hitmarker_.get())
            if (auto* m = h->GetComponent<Hitmarker>()) m->Show(killed);
    const float base = aiming ? w.aimSpread : w.spread;
    bloom_ = std::min(bloom_ + w.spreadPerShot, std::max(0.0f, w.maxSpread - base));
    p->AddRecoil(w.recoilUp * (aiming ? 0.6f : 1.0f), Random::Range(-w.recoilSide, w.recoilSide));
    kick_ = 1;
    if (GameObject* m = MuzzleOf(w)) {
        ShowRenderers(m, true);
        m->transform().SetLocalEulerAngles({0, 0, Random::Range(0.0f, 90.0f)});
        flashUntil_ = Time::time() + 0.05f;
    }
    PlayOneShot(w.fireSound);
    NPCRegistry::ReportNoise(eye, w.noiseRadius);
}

void PlayerWeapons::Update() {
    const float dt = Time::deltaTime();
    const float now = Time::time();
    FPSPlayer* p = owner();
    FPSInput* in = p ? p->GetComponent<FPSInput>() : nullptr;
    if (in) {
        if (in->selectWeapon >= 0) {
            if (!p->dead) SelectWeapon(in->selectWeapon);
            in->selectWeapon = -1;
        }
        if (in->switchWeapon) {
            if (!p->dead) NextWeapon();
            in->switchWeapon = false;
        }
        if (in->reload) {
            Reload();
            in->reload = false;
        }
    }
    Weapon* w = current();
    if (!w || !p) return;
    if (reloading && now >= reloadEnd_) {
        const int take = std::min(w->magazineSize - w->ammo, w->reserveAmmo);
        w->ammo += std::max(0, take);
        w->reserveAmmo -= std::max(0, take);
        reloading = false;
    }
    const bool switching = now < switchStart_ + switchTime;
    aiming = in && in->zoom && !reloading && !switching && !p->running && !p->dead;

    // Spread for the next shot.
    bloom_ = std::max(0.0f, bloom_ - w->spreadRecovery * dt);
    float s = aiming ? w->aimSpread + bloom_ * 0.35f : w->spread + bloom_;
    s += w->moveSpread * p->MoveAmount() * (aiming ? 0.3f : 1.0f);
    if (!p->grounded) s += 2.0f * w->moveSpread;
    if (p->crouched) s *= 0.67f;
    currentSpread = s;

    const bool fire = in && in->fire && !p->dead;
    const bool pressed = fire && !fireHeld_;
    fireHeld_ = fire;
    if (fire && !switching && !reloading && runLower_ < 0.35f) {
        if (w->ammo <= 0) {
            if (pressed) {
                if (w->reserveAmmo > 0)
                    StartReload(*w);
                else
                    PlayOneShot(w->emptySound);
            }
        } else if (now >= nextShot_ && (w->automatic || pressed)) {
            // Keep the rate at low frame rates: the next shot is due an interval after this
            // one was, not after this frame.
            nextShot_ = (now - nextShot_ < dt ? nextShot_ : now) + w->fireInterval;
            Shoot(*w);
        }
    }
    if (flashUntil_ >= 0 && now >= flashUntil_) {
        ShowRenderers(MuzzleOf(*w), false);
        flashUntil_ = -1;
    }
    if (CameraControl* cc = cameraControl()) cc->zoomFov = aiming ? w->aimFov : 0;
    Pose(dt);
    UpdateHud();
}

void PlayerWeapons::Pose(float dt) {
    Weapon* w = current();
    FPSPlayer* p = owner();
    if (!w || !p) return;
    const float now = Time::time();
    auto toward = [dt](float v, float target, float rate) {
        return v + (target - v) * Mathf::Clamp01(rate * dt);
    };
    zoomBlend_ = toward(zoomBlend_, aiming ? 1.0f : 0.0f, 12.0f);
    runLower_ = toward(runLower_, p->running || p->dead ? 1.0f : 0.0f, 8.0f);
    kick_ *= std::exp(-16.0f * dt);

    Vector3 pos = Vector3::Lerp(w->hipPosition, w->aimPosition, zoomBlend_);
    Vector3 euler;
    // Walking bob, less when aiming.
    const float amount = p->MoveAmount() * (1.0f - 0.8f * zoomBlend_);
    const float phase = p->stridePhase() * 2.0f * Mathf::PI;
    pos += Vector3(std::cos(phase) * 0.014f, -std::fabs(std::sin(phase)) * 0.016f, 0) * amount;
    pos.y -= 0.05f * p->landing();
    // Shot kick.
    pos.z -= w->kickBack * kick_;
    euler.x -= 5.0f * kick_;
    // Running and death lower the gun and turn it in.
    pos += Vector3(-0.06f, -0.08f, -0.04f) * runLower_;
    euler += Vector3(12.0f, -28.0f, 6.0f) * runLower_;
    if (reloading && w->reloadTime > 0) {
        const float t = Mathf::Clamp01((now - reloadStart_) / w->reloadTime);
        const float dip = std::sin(Mathf::PI * t);
        // Tipped over on its side, low but in sight, while the magazine is changed.
        pos.y -= 0.03f * dip;
        pos.x -= 0.05f * dip;
        euler += Vector3(-4.0f, -14.0f, 40.0f) * dip;
    }
    const float sw = switchTime > 0 ? Mathf::Clamp01((now - switchStart_) / switchTime) : 1.0f;
    if (sw < 1) {
        const float up = 1.0f - (1.0f - sw) * (1.0f - sw);
        pos.y -= 0.3f * (1.0f - up);
        euler.x += 40.0f * (1.0f - up);
    }
    w->transform().SetLocalPosition(pos);
    w->transform().SetLocalRotation(Quaternion::Euler(euler));
}

void PlayerWeapons::UpdateHud() {
    Weapon* w = current();
    FPSPlayer* p = owner();
    if (GameObject* c = crosshair_.get())
        if (auto* x = c->GetComponent<Crosshair>()) {
            x->spread = currentSpread;
            x->visible = !aiming && !(p && (p->dead || p->running));
        }
    if (GameObject* a = ammoText_.get())
        if (auto* t = a->GetComponent<AmmoText>(); t && w)
            t->Set(w->ammo, w->reserveAmmo, w->weaponName, reloading);
}

}  // namespace convoy
