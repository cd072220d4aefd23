#include "app/foot_pilot.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot.h"
#include "combat/wave_manager.h"
#include "navigation/player_direction_arrow.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/shooter_kit/ammo_pickup.h"
#include "platform/shooter_kit/damage.h"
#include "platform/shooter_kit/fps_input.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/npc_ai.h"
#include "platform/shooter_kit/npc_registry.h"
#include "platform/shooter_kit/weapon.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tween.h"
#include "shooter/game_manager.h"
#include "shooter/ui_controller.h"
#include "story/entry_point.h"

namespace convoy {

namespace {

constexpr int kBreakOutLevel = 5;  // the level whose entry the player leaves through on foot
constexpr float kCornerReached = 0.6f;
constexpr float kUseReach = 1.6f;    // metres from a thing to use it
constexpr float kStuckAfter = 1.5f;  // seconds without progress
constexpr float kStrafeTurn = 1.4f;  // seconds of sidestepping one way while fighting
constexpr float kHipRange = 8.0f;    // metres within which it fires from the hip
constexpr float kAmmoReach = 35.0f;  // metres it goes for an ammunition box

// Runs the on-foot autopilot after the physics step (after the vehicle autopilot) and presses
// the end panels after the frame's updates.
class FootPilotSystem : public EngineSystem {
  public:
    void FixedStep(double dt) override {
        if (Autopilot::Get().enabled())
            FootPilot::Get().Step(float(dt));
        else
            FootPilot::Get().Release();
    }
    void AfterUpdate() override {
        if (Autopilot::Get().enabled()) FootPilot::Get().PressButtons();
    }
    int Order() const override { return 110; }
};

[[maybe_unused]] const bool g_footPilotRegistered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<FootPilotSystem>(); });
    return true;
}();

float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

float YawTo(const Vector3& d) {
    return std::atan2(d.x, d.z) * Mathf::Rad2Deg;
}

float PitchTo(const Vector3& d) {
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
}

int PlayerMask() {
    const int l = LayerMask::NameToLayer("Player");
    return l >= 0 ? ~(1 << l) : -1;
}

// Where to aim at an enemy: his head when near (a head shot), his chest when far.
Vector3 AimPoint(NPCAI& ai, float distance, float headShotRange) {
    if (distance < headShotRange)
        for (HitLocation* h : ai.gameObject().GetComponentsInChildren<HitLocation>())
            if (h->head)
                if (auto* c = h->GetComponent<Collider>()) return c->bounds().center;
    return ai.transform().position() + Vector3::up() * 1.25f;
}

bool BelongsTo(const Transform* t, const GameObject& root) {
    for (; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// An open panel's "Next" button that a player could press now.
Button* NextOf(GameObject* panel) {
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    if (auto* tween = panel->GetComponent<UITween>();
        tween && (!tween->isOpen() || tween->isAnimating()))
        return nullptr;
    Transform* t = panel->transform().Find("Next");
    if (!t || !t->gameObject().activeInHierarchy()) return nullptr;
    auto* b = t->gameObject().GetComponent<Button>();
    if (!b || !b->IsClickable()) return nullptr;
    if (auto* img = t->gameObject().GetComponent<Image>(); img && !img->enabled()) return nullptr;
    return b;
}

// The place of an automatic gun with rounds left that the player owns, when the one in hand is
// not automatic (a player takes the rifle over the pistol); -1 otherwise.
int BetterWeapon(PlayerWeapons* weapons) {
    Weapon* gun = weapons ? weapons->current() : nullptr;
    if (!gun || gun->automatic) return -1;
    for (size_t i = 0; i < weapons->weapons.size(); ++i)
        if (Weapon* w = weapons->weapons[i].get();
            w && w->haveWeapon && w->automatic && w->ammo + w->reserveAmmo > 0)
            return int(i);
    return -1;
}

// The place of another gun the player owns that has rounds left, automatic ones first; -1 when
// there is none.
int LoadedWeapon(PlayerWeapons* weapons) {
    if (!weapons) return -1;
    int found = -1;
    for (size_t i = 0; i < weapons->weapons.size(); ++i) {
        Weapon* w = weapons->weapons[i].get();
        if (!w || w == weapons->current() || !w->haveWeapon || w->ammo + w->reserveAmmo <= 0)
            continue;
        if (w->automatic) return int(i);
        if (found < 0) found = int(i);
    }
    return found;
}

}  // namespace

FootPilot& FootPilot::Get() {
    static FootPilot instance;
    return instance;
}

void FootPilot::Release() {
    if (driving_)
        if (FPSInput* in = FPSInput::PlayerInput()) in->Clear();
    driving_ = false;
    state_ = State::Off;
}

bool FootPilot::Aim(FPSPlayer& p, FPSInput& in, const Vector3& point, float dt) {
    const Vector3 d = point - p.EyePosition();
    const Quaternion view = p.ViewRotation();
    const Vector3 looking = view * Vector3::forward();
    const float yawError = WrapDegrees(YawTo(d) - YawTo(looking));
    const float pitchError = PitchTo(d) - PitchTo(looking);
    const float most = turnRate * dt;
    const float k = p.lookSensitivity > 0 ? 1.0f / p.lookSensitivity : 1.0f;
    in.look =
        Vector2(Mathf::Clamp(yawError, -most, most), Mathf::Clamp(pitchError, -most, most)) * k;
    const float distance = d.magnitude();
    // On target when the miss at that distance is under a hand's width.
    const float tolerance = std::max(0.8f, std::atan2(0.12f, distance) * Mathf::Rad2Deg);
    return std::fabs(yawError) < tolerance && std::fabs(pitchError) < tolerance;
}

void FootPilot::WalkTo(FPSPlayer& p, FPSInput& in, const Vector3& goal, float dt, bool run) {
    const Vector3 feet = p.transform().position();
    replanIn_ -= dt;
    if ((goal - pathGoal_).magnitude() > 1.5f || replanIn_ <= 0 || corner_ >= path_.size()) {
        std::vector<Vector3> corners;
        if (NavMesh::CalculatePath(feet, goal, NavAgentKind::People, &corners) !=
                NavMeshPathStatus::PathInvalid &&
            corners.size() > 1) {
            path_.assign(corners.begin() + 1, corners.end());
        } else {
            path_ = {goal};  // off the mesh: straight for it
        }
        corner_ = 0;
        pathGoal_ = goal;
        replanIn_ = 1.0f;
    }
    while (corner_ + 1 < path_.size()) {
        Vector3 to = path_[corner_] - feet;
        to.y = 0;
        if (to.magnitude() > kCornerReached) break;
        ++corner_;
    }
    Vector3 to = path_[std::min(corner_, path_.size() - 1)] - feet;
    to.y = 0;
    // Turn to the way on, eyes level; walk once roughly facing it.
    Vector3 look = to;
    look.y = 0;
    const Vector3 eyeLevel =
        p.EyePosition() +
        (look.sqrMagnitude() > 1e-6f ? look.normalized() : p.transform().forward()) * 10.0f;
    Aim(p, in, eyeLevel, dt);
    const float yawError = WrapDegrees(YawTo(to) - p.yaw());
    const bool facing = std::fabs(yawError) < 50.0f;
    in.move = Vector2(sidestep_, facing ? 1.0f : 0.25f);
    in.run = run && facing && to.magnitude() > 6.0f;
    // Stuck against something: jump and sidestep a while.
    if ((feet - lastPos_).magnitude() < 0.5f * dt * p.walkSpeed)
        stuckTime_ += dt;
    else
        stuckTime_ = std::max(0.0f, stuckTime_ - dt);
    lastPos_ = feet;
    if (stuckTime_ > kStuckAfter) {
        in.jump = true;
        sidestep_ = sidestep_ > 0 ? -1.0f : 1.0f;
        stuckTime_ = 0;
        replanIn_ = 0;
    } else if (sidestep_ != 0 && stuckTime_ == 0) {
        sidestep_ = 0;
    }
}

NPCAI* FootPilot::VisibleEnemy(FPSPlayer& p, Vector3* aimPoint) const {
    const Vector3 eye = p.EyePosition();
    NPCAI* best = nullptr;
    float bestDistance = viewRange;
    for (NPCAI* ai : NPCRegistry::All()) {
        if (!ai || ai->dead || !ai->gameObject().activeInHierarchy()) continue;
        const float distance = (ai->transform().position() - p.transform().position()).magnitude();
        if (distance >= bestDistance) continue;
        const Vector3 point = AimPoint(*ai, distance, headShotRange);
        const Vector3 d = point - eye;
        RaycastHit hit;
        if (!RaycastSkipping(eye, d.normalized(), d.magnitude() + 0.5f, &p.gameObject(), &hit,
                             PlayerMask()))
            continue;
        if (!BelongsTo(hit.transform, ai->gameObject())) continue;
        best = ai;
        bestDistance = distance;
        *aimPoint = point;
    }
    return best;
}

AmmoPickup* FootPilot::AmmoToTake(const Vector3& from) const {
    PlayerWeapons* weapons = FindObjectOfType<PlayerWeapons>();
    if (!weapons) return nullptr;
    bool short_ = false;
    for (const Ref<Weapon>& ref : weapons->weapons)
        if (Weapon* w = ref.get(); w && w->haveWeapon && w->reserveAmmo < 2 * w->magazineSize)
            short_ = true;
    if (!short_) return nullptr;
    AmmoPickup* best = nullptr;
    float bestDistance = kAmmoReach;
    for (AmmoPickup* box : FindObjectsOfType<AmmoPickup>()) {
        if (box->taken || !box->isActiveAndEnabled() || box->gameObject().destroyed()) continue;
        const float d = (box->transform().position() - from).magnitude();
        if (d < bestDistance) {
            best = box;
            bestDistance = d;
        }
    }
    return best;
}

GameObject* FootPilot::ThingToUse(const Vector3& from) const {
    GameObject* best = nullptr;
    float bestDistance = 1e9f;
    for (GameObject* go : Engine::Current().LiveObjects()) {
        if (go->destroyed() || !go->activeInHierarchy() || used_.count(go->id().Key())) continue;
        bool usable = false;
        for (auto& c : go->components())
            if (c->typeInfo() && c->typeInfo()->Op("PickUpItem")) usable = true;
        if (!usable) continue;
        const float d = (go->transform().position() - from).magnitude();
        if (d < bestDistance) {
            best = go;
            bestDistance = d;
        }
    }
    return best;
}

bool FootPilot::WayOut(Vector3* goal) const {
    for (EntryPoint* entry : FindObjectsOfType<EntryPoint>())
        if (entry->isActiveAndEnabled() && entry->LevelNumber == kBreakOutLevel) {
            *goal = entry->transform().position();
            return true;
        }
    return false;
}

bool FootPilot::PlaceToGo(Vector3* goal) const {
    for (SpawnWave* volume : FindObjectsOfType<SpawnWave>())
        if (volume->isActiveAndEnabled()) {
            *goal = volume->transform().position();
            return true;
        }
    for (GameManager* gm : FindObjectsOfType<GameManager>()) {
        GameObject* arrow = gm->WaypointArrow.get();
        if (!arrow || !arrow->activeInHierarchy()) continue;
        if (auto* aim = arrow->GetComponent<PlayerDirectionArrow>()) {
            *goal = aim->targetsPosition;
            return true;
        }
    }
    return false;
}

void FootPilot::Step(float dt) {
    FPSPlayer* p = FPSPlayer::Active();
    FPSInput* in = FPSInput::PlayerInput();
    if (!p || !in || p->dead) {
        state_ = State::NoPlayer;
        enemy_.Reset();
        return;
    }
    if (player_.get() != &p->gameObject()) {
        player_ = &p->gameObject();
        used_.clear();
        path_.clear();
        pathGoal_ = {1e9f, 0, 0};
        stuckTime_ = 0;
        sidestep_ = 0;
        lastPos_ = p->transform().position();
    }
    driving_ = true;
    in->move = {};
    in->look = {};
    in->lookRate = {};
    in->fire = false;
    in->zoom = false;
    if (state_ != State::Fighting) firedLast_ = false;
    in->run = false;
    const Vector3 feet = p->transform().position();

    Vector3 goal;
    if (WayOut(&goal)) {
        state_ = State::Leaving;
        enemy_.Reset();
        WalkTo(*p, *in, goal, dt, true);
        return;
    }
    Vector3 aimAt;
    if (NPCAI* ai = VisibleEnemy(*p, &aimAt)) {
        state_ = State::Fighting;
        enemy_ = ai;
        const bool onTarget = Aim(*p, *in, aimAt, dt);
        // Side to side while it shoots, as a player does: a moving target is harder to hit.
        strafeTime_ -= dt;
        const Vector3 moved = feet - lastPos_;
        if (strafeTime_ <= 0 ||
            (strafeTime_ < kStrafeTurn - 0.3f && moved.magnitude() < 0.2f * dt)) {
            strafe_ = strafe_ > 0 ? -1.0f : 1.0f;
            strafeTime_ = kStrafeTurn;
        }
        lastPos_ = feet;
        // Too far to hit him: it closes in while it keeps him in its sights.
        const bool far = (ai->transform().position() - feet).magnitude() > fireRange;
        in->move = far ? Vector2(0, 1) : Vector2(strafe_, 0);
        PlayerWeapons* weapons = FindObjectOfType<PlayerWeapons>();
        Weapon* gun = weapons ? weapons->current() : nullptr;
        if (gun && gun->ammo == 0 && gun->reserveAmmo == 0) {
            // To a gun that still has rounds; with none left anywhere, switching is no use.
            if (int other = LoadedWeapon(weapons); other >= 0) in->selectWeapon = other;
        } else if (gun && gun->ammo == 0) {
            if (!weapons->reloading) in->reload = true;
        } else if (int better = BetterWeapon(weapons); better >= 0) {
            in->selectWeapon = better;
        } else {
            // Beyond what a gun hits reliably it waits for him to come closer; aims down the
            // sights past a few metres; a gun that is not automatic fires once a press.
            const float distance = (ai->transform().position() - feet).magnitude();
            const bool automatic = gun && gun->automatic;
            in->zoom = distance > kHipRange;
            in->fire = onTarget && distance < fireRange && (automatic || !firedLast_);
        }
        firedLast_ = in->fire;
        return;
    }
    enemy_.Reset();
    // A lull: the magazine filled again while no one is in sight.
    if (PlayerWeapons* weapons = FindObjectOfType<PlayerWeapons>())
        if (Weapon* gun = weapons->current();
            gun && !weapons->reloading && gun->ammo < gun->magazineSize / 2 && gun->reserveAmmo > 0)
            in->reload = true;
    // Short of rounds: to the nearest ammunition box lying about.
    if (AmmoPickup* box = AmmoToTake(feet)) {
        state_ = State::Walking;
        WalkTo(*p, *in, box->transform().position(), dt, true);
        return;
    }
    if (GameObject* thing = ThingToUse(feet)) {
        state_ = State::Using;
        Vector3 at = thing->transform().position();
        if (auto* c = thing->GetComponentInChildren<Collider>()) at = c->bounds().center;
        Vector3 flat = at - feet;
        flat.y = 0;
        if (flat.magnitude() > kUseReach) {
            WalkTo(*p, *in, Vector3(at.x, feet.y, at.z), dt, true);
        } else {
            Aim(*p, *in, at, dt);
            if (p->interactable() == thing) {
                in->use = true;
                used_.insert(thing->id().Key());
            }
        }
        return;
    }
    if (PlaceToGo(&goal)) {
        state_ = State::Walking;
        WalkTo(*p, *in, goal, dt, true);
        return;
    }
    NPCAI* nearest = nullptr;
    float nearestDistance = 1e9f;
    for (NPCAI* ai : NPCRegistry::All()) {
        if (!ai || ai->dead || !ai->gameObject().activeInHierarchy()) continue;
        const float d = (ai->transform().position() - feet).magnitude();
        if (d < nearestDistance) {
            nearest = ai;
            nearestDistance = d;
        }
    }
    if (nearest) {
        state_ = State::Hunting;
        WalkTo(*p, *in, nearest->transform().position(), dt, false);
        return;
    }
    state_ = State::Holding;
    stuckTime_ = 0;
}

void FootPilot::PressButtons() {
    const float now = Time::realtimeSinceStartup();
    if (lastScan_ >= 0 && now - lastScan_ < 0.1f) return;
    lastScan_ = now;
    // The scene's HUDs and wave managers, found again only when something new joins the world
    // (a driving level with a town would otherwise be walked through ten times a second).
    static SceneComponents<UIController> uis;
    static SceneComponents<WaveManager> waves;
    std::vector<GameObject*> panels;
    for (const Ref<UIController>& ui : uis.Get())
        if (ui && ui->gameObject().activeInHierarchy())
            panels.push_back(ui->LevelCompletePanel.get());
    for (const Ref<WaveManager>& w : waves.Get())
        if (w && w->gameObject().activeInHierarchy()) panels.push_back(w->CompleteFamily.get());
    std::vector<std::pair<Ref<GameObject>, float>> seen;
    for (GameObject* panel : panels) {
        Button* next = NextOf(panel);
        if (!next) continue;
        float since = now;
        for (auto& [p, t] : panelsUp_)
            if (p.get() == panel) since = t;
        if (now - since >= readTime) {
            next->Click();
            continue;
        }
        seen.emplace_back(panel, since);
    }
    panelsUp_ = std::move(seen);
}

}  // namespace convoy
