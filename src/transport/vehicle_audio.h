#pragma once
// The sound of a driven vehicle, on its root beside the vehicle package's parts:
//  - the engine: a looping source whose pitch is the engine's sound pitch (it follows the revs
//    between the engine's minimum and maximum pitch) and whose volume rises with the accelerator
//    and the revs; a clunk at every change between forward gears;
//  - the tyres: a road loop and a gravel loop, louder with speed, one or the other by what is
//    under the vehicle (the footprint of the roads, objects on the "Road" layer), silent while
//    no wheel touches the ground;
//  - the brakes: a squeal when the brake is pushed hard at speed, the air brake's hiss when the
//    vehicle comes to rest after braking;
//  - the horn: a looping source sounding while the driver's horn input (MobileInput.horn) is
//    held;
//  - knocks when the vehicle runs into something, chosen and scaled by the collision's relative
//    speed;
//  - doors: DoorOpen and DoorClose, played by the stops and the bus's doors.
// Loops pause while the game is paused (time scale 0) and go on after. One-shots go to `effects`.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class AudioSource;
class VehicleRoot;
class VehicleEngine;
class GearboxTransmission;

class VehicleAudio : public Behaviour {
  public:
    Ref<AudioSource> engineSound;
    Ref<AudioSource> roadSound;
    Ref<AudioSource> gravelSound;
    Ref<AudioSource> hornSound;
    Ref<AudioSource> effects;
    float idleVolume = 0.35f;
    float throttleVolume = 0.35f;
    float revVolume = 0.2f;
    float tyreFullSpeed = 18;
    float tyreVolume = 0.6f;
    std::string gearShiftClip = "Audio/GearShift";
    std::string brakeClip = "Audio/BrakeSqueal";
    std::string airBrakeClip = "Audio/AirBrake";
    std::string doorOpenClip = "Audio/VehicleDoorOpen";
    std::string doorCloseClip = "Audio/VehicleDoorClose";
    std::vector<std::string> impactClips{"Audio/ImpactLight", "Audio/ImpactMedium",
                                         "Audio/ImpactHeavy"};
    std::vector<float> impactSpeeds{1.5f, 4.0f, 9.0f};

    // Brake input at and speed (m/s) above which the brakes squeal.
    static constexpr float kSquealBrake = 0.6f;
    static constexpr float kSquealSpeed = 6.0f;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;

    void DoorOpen();
    void DoorClose();
    // The door sound of the vehicle whose root this is, if it has sounds.
    static void Door(GameObject* vehicle, bool open);
    // The clip an impact at this relative speed plays ("" below the first), and its volume.
    std::string ImpactClip(float relativeSpeed, float* volume) const;

  private:
    void OneShot(const std::string& clip, float volume);
    bool OnRoad(const Vector3& at) const;
    void SetLoops(bool paused);
    struct RoadPatch {
        Vector3 centre, right, forward;  // axes scaled by the half extents
    };
    std::vector<RoadPatch> roads_;
    Ref<VehicleRoot> root_;
    Ref<VehicleEngine> engine_;
    Ref<GearboxTransmission> gearbox_;
    int lastGear_ = -1;
    bool squealed_ = false, braking_ = false, paused_ = false;
    float hornLevel_ = 0, roadMix_ = 1, surfaceCheck_ = 0;
    bool onRoad_ = true;
    double lastImpact_ = -1e9;
};

}  // namespace convoy
