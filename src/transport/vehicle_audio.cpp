#include "transport/vehicle_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

namespace {
constexpr float kSurfaceEvery = 0.25f;  // seconds between two looks at what is under the tyres
constexpr float kSurfaceBlend = 4.0f;   // road <-> gravel crossfade, per second
constexpr float kHornFade = 12.0f;      // horn level change per second (no click at the ends)
constexpr float kRestSpeed = 0.4f;      // m/s: at rest, for the air brake
constexpr float kMovingSpeed = 2.0f;    // m/s: moving, for the air brake
constexpr double kImpactGap = 0.25;     // s of real time between two knocks
// The pitch and volume sent are kept to steps of 1/512: a steady engine sends no updates.
float Step(float v) {
    return std::round(v * 512.0f) / 512.0f;
}
void Set(AudioSource* s, float volume, float pitch) {
    if (!s) return;
    s->volume = Step(volume);
    s->pitch = Step(pitch);
}
}  // namespace

void VehicleAudio::Start() {
    root_ = GetComponent<VehicleRoot>();
    engine_ = gameObject().GetComponentInChildren<VehicleEngine>(true);
    if (auto* t = gameObject().GetComponentInChildren<VehicleTransmission>(true))
        gearbox_ = dynamic_cast<GearboxTransmission*>(t);
    if (!effects) effects = GetComponent<AudioSource>();
    // The roads' footprints, once: they do not move.
    const int road = LayerMask::NameToLayer("Road");
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
        const GameObject& go = r->gameObject();
        if (go.layer != road) continue;
        const Transform& t = go.transform();
        Vector3 scale = t.lossyScale();
        Vector3 half{std::fabs(r->size.x * scale.x) * 0.5f, 0,
                     std::fabs(r->size.z * scale.z) * 0.5f};
        Vector3 offset{r->offset.x * scale.x, r->offset.y * scale.y, r->offset.z * scale.z};
        roads_.push_back(
            {t.position() + t.rotation() * offset, t.right() * half.x, t.forward() * half.z});
    }
    for (AudioSource* s : {roadSound.get(), gravelSound.get()})
        if (s) s->volume = 0;
}

bool VehicleAudio::OnRoad(const Vector3& at) const {
    for (const RoadPatch& p : roads_) {
        Vector3 d = at - p.centre;
        float r2 = p.right.sqrMagnitude(), f2 = p.forward.sqrMagnitude();
        if (r2 <= 0 || f2 <= 0) continue;
        if (std::fabs(Vector3::Dot(d, p.right)) <= r2 &&
            std::fabs(Vector3::Dot(d, p.forward)) <= f2)
            return true;
    }
    return false;
}

void VehicleAudio::SetLoops(bool paused) {
    for (AudioSource* s :
         {engineSound.get(), roadSound.get(), gravelSound.get(), hornSound.get()}) {
        if (!s) continue;
        if (paused)
            s->Pause();
        else
            s->UnPause();
    }
}

void VehicleAudio::OneShot(const std::string& clip, float volume) {
    if (clip.empty()) return;
    if (AudioSource* s = effects.get())
        s->PlayOneShot(AudioClip::Load(clip), volume);
    else
        AudioSource::PlayClipAtPoint(clip, transform().position(), volume);
}

void VehicleAudio::Update() {
    const bool paused = Time::timeScale() == 0.0f;
    if (paused != paused_) {
        paused_ = paused;
        SetLoops(paused);
    }
    if (paused) return;
    VehicleRoot* v = root_.get();
    if (!v) return;
    const float dt = Time::deltaTime();
    const MobileInput* in = v->GetInput();
    const float throttle = Mathf::Clamp01(v->throttleInput);

    if (VehicleEngine* e = engine_.get()) {
        float span = e->maxPitch - e->minPitch;
        float revs = span != 0 ? Mathf::Clamp01((e->targetPitch - e->minPitch) / span) : 0.0f;
        Set(engineSound.get(), idleVolume + throttleVolume * throttle + revVolume * revs,
            e->targetPitch);
    }
    if (GearboxTransmission* g = gearbox_.get()) {
        // A change between forward gears (not into or out of neutral or reverse).
        if (lastGear_ >= 2 && g->gear >= 2 && g->gear != lastGear_) OneShot(gearShiftClip, 0.6f);
        lastGear_ = g->gear;
    }

    // Tyres: by speed, on the road or off it, only with a wheel on the ground.
    bool grounded = false;
    for (VehicleWheel* w : v->wheels()) grounded = grounded || w->isGrounded;
    surfaceCheck_ -= dt;
    if (surfaceCheck_ <= 0) {
        surfaceCheck_ = kSurfaceEvery;
        onRoad_ = OnRoad(transform().position());
    }
    roadMix_ = Mathf::MoveTowards(roadMix_, onRoad_ ? 1.0f : 0.0f, kSurfaceBlend * dt);
    const float speed = std::fabs(v->speed);
    const float roll = grounded ? Mathf::Clamp01(speed / tyreFullSpeed) : 0.0f;
    Set(roadSound.get(), tyreVolume * roll * roadMix_, 0.8f + 0.4f * roll);
    Set(gravelSound.get(), tyreVolume * roll * (1 - roadMix_), 0.85f + 0.3f * roll);

    // Brakes.
    const float brake = v->brakeInput;
    if (brake >= kSquealBrake && speed > kSquealSpeed && !squealed_) {
        squealed_ = true;
        OneShot(brakeClip, 0.35f);
    }
    if (brake < 0.2f) squealed_ = false;
    if (brake > 0.2f && speed > kMovingSpeed) braking_ = true;
    if (braking_ && speed < kRestSpeed) {
        braking_ = false;
        OneShot(airBrakeClip, 0.45f);
    }
    if (brake <= 0.2f && speed > kMovingSpeed) braking_ = false;

    // The horn fades in and out over a few hundredths of a second.
    if (AudioSource* h = hornSound.get()) {
        const bool held = in && in->horn > 0;
        hornLevel_ = Mathf::MoveTowards(hornLevel_, held ? 1.0f : 0.0f, kHornFade * dt);
        if (hornLevel_ > 0 && !h->isPlaying()) h->Play();
        h->volume = Step(hornLevel_);
        if (hornLevel_ <= 0 && h->isPlaying()) h->Stop();
    }
}

void VehicleAudio::OnDisable() {
    for (AudioSource* s : {engineSound.get(), roadSound.get(), gravelSound.get(), hornSound.get()})
        if (s) s->Stop();
}

std::string VehicleAudio::ImpactClip(float relativeSpeed, float* volume) const {
    int pick = -1;
    const size_t n = std::min(impactClips.size(), impactSpeeds.size());
    for (size_t i = 0; i < n; ++i)
        if (relativeSpeed >= impactSpeeds[i]) pick = int(i);
    if (pick < 0) return {};
    // Louder within its band: from half volume at its threshold to full at the next.
    float from = impactSpeeds[size_t(pick)];
    float to = size_t(pick) + 1 < n ? impactSpeeds[size_t(pick) + 1] : from * 2;
    *volume = 0.5f + 0.5f * Mathf::Clamp01((relativeSpeed - from) / std::max(0.01f, to - from));
    return impactClips[size_t(pick)];
}

void VehicleAudio::OnCollisionEnter(const Collision& collision) {
    double now = Time::state().realtime.seconds();
    float volume = 0;
    std::string clip = ImpactClip(collision.relativeVelocity.magnitude(), &volume);
    if (clip.empty() || now - lastImpact_ < kImpactGap) return;
    lastImpact_ = now;
    OneShot(clip, volume);
}

void VehicleAudio::DoorOpen() {
    OneShot(doorOpenClip, 0.8f);
}
void VehicleAudio::DoorClose() {
    OneShot(doorCloseClip, 0.8f);
}

void VehicleAudio::Door(GameObject* vehicle, bool open) {
    VehicleAudio* a = vehicle ? vehicle->GetComponent<VehicleAudio>() : nullptr;
    if (!a) return;
    if (open)
        a->DoorOpen();
    else
        a->DoorClose();
}

CONVOY_COMPONENT(VehicleAudio) {
    t.field("engineSound", &VehicleAudio::engineSound,
            "looping engine source: pitched by the engine's sound pitch, louder with throttle");
    t.field("roadSound", &VehicleAudio::roadSound, "looping tyre source heard on roads");
    t.field("gravelSound", &VehicleAudio::gravelSound, "looping tyre source heard off the road");
    t.field("hornSound", &VehicleAudio::hornSound,
            "looping horn source, sounding while the driver holds the horn");
    t.field("effects", &VehicleAudio::effects,
            "source of the one-shots (gears, brakes, doors, knocks); default: the root's own");
    t.field("idleVolume", &VehicleAudio::idleVolume, "engine volume at idle with no throttle");
    t.field("throttleVolume", &VehicleAudio::throttleVolume,
            "engine volume added at full accelerator");
    t.field("revVolume", &VehicleAudio::revVolume, "engine volume added at the highest revs");
    t.field("tyreFullSpeed", &VehicleAudio::tyreFullSpeed,
            "speed (m/s) at which the tyres are at their loudest");
    t.field("tyreVolume", &VehicleAudio::tyreVolume, "tyre volume at tyreFullSpeed");
    t.field("gearShiftClip", &VehicleAudio::gearShiftClip, "played at every forward gear change");
    t.field("brakeClip", &VehicleAudio::brakeClip, "played when the brake is pushed hard at speed");
    t.field("airBrakeClip", &VehicleAudio::airBrakeClip,
            "played when the vehicle comes to rest after braking");
    t.field("doorOpenClip", &VehicleAudio::doorOpenClip, "played by DoorOpen");
    t.field("doorCloseClip", &VehicleAudio::doorCloseClip, "played by DoorClose");
    t.field("impactClips", &VehicleAudio::impactClips,
            "knocks from the lightest to the heaviest, one per impactSpeeds entry");
    t.field("impactSpeeds", &VehicleAudio::impactSpeeds,
            "relative speed (m/s) of a collision from which each impact clip plays");
    t.op("DoorOpen", &VehicleAudio::DoorOpen, "plays the door opening");
    t.op("DoorClose", &VehicleAudio::DoorClose, "plays the door closing");
}

}  // namespace convoy
