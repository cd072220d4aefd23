#pragma once
// The vehicle package: a driven car or truck on Bullet's raycast vehicle.
//
// A vehicle is a root object with a Rigidbody, a VehicleRoot, an engine (VehicleEngine or
// GasEngine) and a transmission (GearboxTransmission or ContinuousTransmission), its body
// colliders on children, and one child object per wheel with a VehicleWheel. The wheels are rays
// with a spring, not colliders; a wheel's first child (or its `visual`) is turned and spun.
//
// Driving input comes only from a MobileInput: the player's controls (keys, pad, on-screen
// controls, the script runner, the autopilot) write its four values and the vehicle reads them
// every fixed step. VehicleRoot.input defaults to the MobileInput on the scene object "Canvas",
// else the one on the vehicle itself (FollowAI vehicles carry their own).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class Rigidbody;
class VehicleWheel;
class VehicleEngine;
class VehicleTransmission;

// The values a driver sets. Reset() puts them all to 0: the vehicle gets no input until a
// control is touched again. The horn is sounded by the vehicle's sounds, not its physics.
class MobileInput : public Behaviour {
  public:
    float accelerator = 0;
    float brake = 0;
    float steering = 0;
    float handbrake = 0;
    float horn = 0;
    // How the on-screen controls steer; exactly one is on.
    bool steeringWheel = true;
    bool tilt = false;
    bool buttons = false;

    enum SteeringMode { kSteeringWheel = 0, kTilt = 1, kButtons = 2 };
    void Reset();
    void SetSteeringMode(int mode);  // 0 wheel, 1 tilt, 2 buttons; others are ignored (logged)
    int steeringMode() const { return tilt ? kTilt : (buttons ? kButtons : kSteeringWheel); }
    void Awake() override;  // repairs a scene that switched on none or several modes

    // The one the player's controls (keys, pad, on-screen controls) drive: the MobileInput on
    // "Canvas", else the one on an object tagged "Player". nullptr when the scene has none.
    static MobileInput* PlayerInput();
};

// One wheel, on its own child object of the vehicle (the object's position is the wheel's
// centre with the suspension at rest).
class VehicleWheel : public Behaviour {
  public:
    float radius = 0.5f;
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
    float suspensionDistance = 0.3f;
    float suspensionStiffness = 50;  // spring rate per kg of the vehicle's mass share (1/s²)
    float suspensionDamping = 4.4f;
    float suspensionCompression = 4.0f;
    float friction = 1.2f;
    float rollInfluence = 0.1f;
    ObjectRef visual;

    // State, updated every fixed step.
    bool isGrounded = false;
    float rpm = 0;
    float steerAngle = 0;
    float compression = 0;  // 0 (extended) .. 1 (fully compressed)
    float spin = 0;         // degrees turned so far, for the visual

    int index = -1;  // internal: the wheel's slot in its vehicle
};

// The engine. Torque is the maximum at full accelerator, falling off towards maxRPM.
class VehicleEngine : public Behaviour {
  public:
    float maxTorque = 2600;  // N·m at the crank
    float idleRPM = 700;
    float maxRPM = 2400;
    float engineBraking = 0.08f;
    // Engine sound pitch follows the engine speed between these two.
    float minPitch = 0.6f;
    float maxPitch = 1.6f;
    float targetPitch = 0.6f;
    float rpm = 700;
    // Boost: a reserve (seconds at full use) that adds boostTorque while the accelerator is full
    // and the vehicle is above boostMinSpeed; it refills slowly. maximumBoost 0 = no boost.
    float boost = 0;
    float maximumBoost = 0;
    float boostTorque = 0;
    float boostMinSpeed = 2;
    float roadSpeed = 0;  // state: the vehicle's speed in km/h, set by the vehicle

    // Torque at the crank for an engine speed and accelerator (state is not changed).
    virtual float TorqueAt(float engineRPM, float accelerator) const;
    // Engine speed and sound pitch from the wheels' speed through the overall ratio, then the
    // torque it gives (boost included); called by the vehicle every fixed step.
    float Step(float wheelRPM, float ratio, float accelerator, float dt);
};

// A fuel engine with a governor: `speed` is the road speed (km/h) above which it gives no drive.
class GasEngine : public VehicleEngine {
  public:
    float speed = 1000;
    float TorqueAt(float engineRPM, float accelerator) const override;
};

// Between the engine and the driven wheels.
class VehicleTransmission : public Behaviour {
  public:
    bool automaticShift = true;
    float finalDrive = 5.0f;
    float efficiency = 0.9f;
    // Overall ratio from engine to wheel (sign: negative in reverse), 0 in neutral.
    virtual float CurrentRatio() const = 0;
    // The ratio of the selected gear even while a shift is under way (what ties the engine's
    // speed to the wheels').
    virtual float EngagedRatio() const { return CurrentRatio(); }
    // Called by the vehicle every fixed step before the drive is applied.
    virtual void Step(float engineRPM, float wheelRPM, float accelerator, float dt) = 0;
    virtual void SelectReverse() = 0;
    virtual void SelectForward() = 0;
    virtual bool InReverse() const = 0;
};

// Stepped gears. `gear`: 0 = reverse, 1 = neutral, n >= 2 = forward gear n - 1.
class GearboxTransmission : public VehicleTransmission {
  public:
    std::vector<float> gearRatios{6.5f, 4.2f,  2.8f,
                                  1.9f, 1.35f, 1.0f};  // forward gears, first first
    float reverseRatio = 6.0f;
    int gear = 1;
    float shiftUpRPM = 2100;
    float shiftDownRPM = 1100;
    float shiftTime = 0.3f;
    float shiftTimer = 0;  // state

    float CurrentRatio() const override;
    float EngagedRatio() const override;
    void Step(float engineRPM, float wheelRPM, float accelerator, float dt) override;
    void SelectReverse() override;
    void SelectForward() override;
    bool InReverse() const override { return gear == 0; }
    void ShiftUp();
    void ShiftDown();
    int forwardGears() const { return int(gearRatios.size()); }
};

// A continuously variable transmission: the ratio slides between maxRatio (starting off) and
// minRatio (cruising), holding the engine near targetRPM.
class ContinuousTransmission : public VehicleTransmission {
  public:
    float ratio = 4.0f;  // current, state
    float minRatio = 0.8f;
    float maxRatio = 6.0f;
    float targetRPM = 1800;
    float reverseRatio = 5.0f;
    bool reverse = false;  // state

    float CurrentRatio() const override;
    void Step(float engineRPM, float wheelRPM, float accelerator, float dt) override;
    void SelectReverse() override { reverse = true; }
    void SelectForward() override { reverse = false; }
    bool InReverse() const override { return reverse; }
};

// The vehicle itself, on the root object with the Rigidbody.
class VehicleRoot : public Behaviour {
  public:
    Ref<MobileInput> input;
    float maxSteerAngle = 35;
    float steerSpeed = 120;  // degrees/s the front wheels turn at most
    float steerAtSpeed = 0.45f;
    float brakeTorque = 9000;
    float handbrakeTorque = 12000;
    float rollingResistance = 0.012f;
    float airDrag = 2.8f;
    float downforce = 0;
    Vector3 centerOfMass{0, 0.5f, 0};  // local
    bool brakeActsAsReverse = true;
    float reverseSpeed = 0.8f;

    // State, updated every fixed step.
    float speed = 0;         // m/s, the rigid body's speed
    float forwardSpeed = 0;  // m/s along the vehicle's forward (negative backwards)
    float throttleInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    bool reversing = false;  // in reverse (gear 0 or a reversing transmission)

    MobileInput* GetInput() const { return input.get(); }
    Rigidbody* body() const;
    std::vector<VehicleWheel*> wheels() const;
    VehicleEngine* engine() const { return engine_.get(); }
    VehicleTransmission* transmission() const { return transmission_.get(); }
    // Rebuilds the vehicle after wheels were added or moved.
    void Rebuild();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void* vehicleHandle = nullptr;  // internal

  private:
    void Build();
    void Release();
    std::vector<Ref<VehicleWheel>> wheels_;
    Ref<VehicleEngine> engine_;
    Ref<VehicleTransmission> transmission_;
    Ref<Rigidbody> body_;
    bool built_ = false;
};

}  // namespace convoy
