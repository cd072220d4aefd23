#pragma once
// The autopilot: drives the player's vehicle the way a player would — only through the
// vehicle's MobileInput (accelerator, brake, steering, handbrake) — to the navigation arrow's
// target, and brings it to rest inside the target's trigger volume.
//
// Its line to the target is the one a level gives with SetPath, else one planned on the
// navigation mesh for cars (NavMesh::CalculateDrivingLine): through the streets and gates and
// round the buildings, wide at the corners for a long vehicle.
//
// It finds the vehicle (an active object tagged "Player" with a VehicleRoot) and the target:
// the object in `CheckPointToTarget` of the "CheckPointNav" component below the vehicle (read
// through the registry), else the target set with SetTarget. It heads for the target (through
// the points of SetPath first, when given), looks ahead with ray casts and steers round what is
// in the way, slows on the way in, and stops with the handbrake inside the volume (speed at or
// under 1 m/s). Blocked, it backs up (the brake pedal reverses a stopped vehicle) and tries again.
//
// It plays the story as a player does: once a panel's line has been typed (its "OK" image shows)
// and read for a moment, it presses the panel's "Next" while there is one to press, else its
// "OK" button; while the vehicle is held (a briefing, a stop, a cut-scene) it waits with the
// pedals off; and at a gate whose entry waits for a stopped vehicle (an "EntryPoint" that has
// not fired, or whose bar is still rising) it comes to rest inside the entry and waits.
//
// It keeps the road rules of the town's traffic (autopilot_traffic.h): it stops before a red
// light's stop line, for people in its way, and behind the vehicle ahead.
//
// It decides once per fixed step, after the physics step; the values it sets drive the next.
// `--autopilot` switches it on in convoy-sim; the script step {"autopilot": true|false} and the
// window runner use Autopilot::Get().
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot_traffic.h"
#include "app/sim_extension.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class GameObject;
class Component;

class Autopilot : public SimExtension {
  public:
    static Autopilot& Get();

    // SimExtension: Start switches it on (it was asked for), BeforeFrame does nothing more: the
    // driving runs in the engine's fixed step, so any runner gets it once it is on.
    bool Start(std::string* error) override;
    void BeforeFrame() override {}

    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }

    // A target to use when the navigation arrow has none (nullptr clears it).
    void SetTarget(GameObject* target);
    // Points to drive through, in order, before the target (a planned line); empty clears it.
    void SetPath(std::vector<Vector3> points);
    // Forgets the vehicle, the target, the path and the manoeuvre in progress.
    void Reset();

    // The arrow component and its field that name the target.
    std::string navComponent = "CheckPointNav";
    std::string navField = "CheckPointToTarget";
    float cruiseSpeed = 12;      // m/s on open ground
    float approachDecel = 1.4f;  // m/s² it plans to slow down with

    // What it is doing, for tests and the window's debug line.
    enum class State {
        Off,
        NoVehicle,
        NoTarget,
        Driving,
        Avoiding,
        Reversing,
        Parked,
        AtGate,
        Held
    };
    State state() const { return state_; }
    GameObject* currentTarget() const;

    // One decision; the engine calls it every fixed step while the autopilot is on.
    void Step(float dt);
    // Presses the story panels' buttons; the engine calls it every frame while the autopilot is
    // on (also while the game is paused).
    void PressButtons();
    // Real seconds a typed line is read before its button is pressed.
    float readTime = 1.0f;

  private:
    bool enabled_ = false;
    State state_ = State::Off;
    Ref<GameObject> vehicle_;
    Ref<GameObject> explicitTarget_;
    Ref<GameObject> lastTarget_;
    std::vector<Vector3> path_;
    size_t pathIndex_ = 0;
    // Without a line from SetPath, one is planned on the cars' navigation mesh for each target,
    // and again after backing up or when the vehicle has strayed far from it.
    bool pathGiven_ = false;
    bool replan_ = false;
    Vector3 lineStart_;
    float replanWait_ = 0;
    Ref<GameObject> plannedFor_;
    void Plan(const Vector3& from, const Vector3& to, float halfLength);
    float stuckTime_ = 0;
    float reverseTime_ = 0;
    float reverseSteer_ = 0;
    int sidePreference_ = 0;  // -1 left, 1 right, 0 none: the side it is going round by
    float sideHold_ = 0;
    // What the town's traffic asks of it, and how hard it brakes for that (m/s²).
    AutopilotTraffic traffic_;
    static constexpr float kTrafficDecel = 2.5f;
    static constexpr float kWrongWayCost = 12.0f;  // how much dearer a wrong-way lane's ground is
    // Gates: how far ahead along the heading the nearest waiting entry is (or < 0), and whether
    // the vehicle is inside one.
    struct Gate {
        float ahead = -1;
        bool inside = false;
    };
    Gate WaitingGate(const Vector3& pos, const Vector3& fwd);
    // The scene's entries and typing labels, looked for again every second of real time (a
    // look goes through every object; the lists are read every step).
    void Refresh();
    std::vector<Ref<Component>> entries_, typers_;
    // Lanes no one may stand or drive against in ("Road" volumes whose Track is "Left": a one-way
    // street's other lane): their ground is dear for its driving lines.
    std::vector<Ref<Component>> wrongWays_;
    float refreshedAt_ = -1;
    // Story panels: since when each shown panel has had its line typed (real seconds).
    std::vector<std::pair<Ref<GameObject>, float>> readSince_;
    float lastScan_ = -1;
};

}  // namespace convoy
