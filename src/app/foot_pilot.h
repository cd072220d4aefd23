#pragma once
// The autopilot on foot: plays the on-foot player of the combat levels the way a player would,
// only through the player's FPSInput (walking, looking, firing, using, switching weapons). It is
// on whenever the autopilot is (Autopilot::Get().enabled()), and does nothing while no on-foot
// player is active, so one switch plays the driving and the walking stretches alike.
//
// Each physics step it picks what to do, in this order:
//  1. A way out the level has opened (level 5's vehicle entry, on foot): it walks there, paying
//     the enemies no more mind.
//  2. An enemy it can see (a clear line from its eyes) within range: it turns to him, aims at his
//     head when he is near and at his chest when he is far, aims down the sights, and fires
//     once the aim is on him and he is within range, sidestepping one way and the other (out of
//     range it walks toward him). It reloads an empty magazine (and a half-empty one when no one
//     is in sight), takes an automatic gun over one that is not, and with no rounds left at all
//     switches weapons.
//  3. Short of rounds (a gun with less than two magazines in reserve): the nearest ammunition
//     box within reach, walked over.
//  4. Something the level asks it to use (an object with a "PickUpItem" operation: a charge to
//     plant): it walks up to it, looks at it and presses use, once for each thing.
//  5. A place the level sends it: an untouched SpawnWave volume, else the waypoint arrow's target.
//  6. Enemies it cannot see: it walks toward the nearest of them.
// Walking follows a path on the navigation mesh for people, planned again when the goal moves or
// the player strays; stuck against something, it jumps and sidesteps.
//
// After the frame's updates it also presses the way on from the end of a combat level: the
// "Next" button of an open success panel (the HUD's LevelCompletePanel, level 6's CompleteFamily)
// once it has been up for a moment.
#include <set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class AmmoPickup;
class FPSInput;
class FPSPlayer;
class NPCAI;

class FootPilot {
  public:
    static FootPilot& Get();

    enum class State { Off, NoPlayer, Leaving, Fighting, Using, Walking, Hunting, Holding };
    State state() const { return state_; }
    // What it aims at while fighting, or nullptr.
    NPCAI* enemy() const { return enemy_.get(); }

    float viewRange = 70;      // metres it looks for enemies
    float headShotRange = 18;  // nearer than this it aims at heads
    float fireRange = 38;      // it holds its fire at enemies farther than this
    float turnRate = 420;      // degrees a second it turns at most
    float readTime = 1.5f;     // real seconds an end panel is up before it presses on

    void Step(float dt);
    void PressButtons();
    // Lets go of the controls (the autopilot was switched off).
    void Release();

  private:
    bool Aim(FPSPlayer& p, FPSInput& in, const Vector3& point, float dt);
    void WalkTo(FPSPlayer& p, FPSInput& in, const Vector3& goal, float dt, bool run);
    NPCAI* VisibleEnemy(FPSPlayer& p, Vector3* aimPoint) const;
    GameObject* ThingToUse(const Vector3& from) const;
    AmmoPickup* AmmoToTake(const Vector3& from) const;
    bool PlaceToGo(Vector3* goal) const;
    bool WayOut(Vector3* goal) const;

    State state_ = State::Off;
    Ref<GameObject> player_;
    Ref<NPCAI> enemy_;
    std::set<uint64_t> used_;  // things it has pressed use on
    // The path being walked.
    std::vector<Vector3> path_;
    size_t corner_ = 0;
    Vector3 pathGoal_{1e9f, 0, 0};
    float replanIn_ = 0;
    // Stuck: time without progress along the path.
    Vector3 lastPos_;
    float stuckTime_ = 0;
    float sidestep_ = 0;
    // End panels: when each was first seen up (real time).
    std::vector<std::pair<Ref<GameObject>, float>> panelsUp_;
    float lastScan_ = -1;
    bool driving_ = false;  // it has been writing the controls
    bool firedLast_ = false;
    float strafe_ = 1;
    float strafeTime_ = 0;
};

}  // namespace convoy
