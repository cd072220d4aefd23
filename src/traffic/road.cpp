#include "traffic/road.h"

#include "navigation/player_stats.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "traffic/score_feed.h"

namespace convoy {

CONVOY_COMPONENT(Road) {
    t.field("PlayerChracter", &Road::PlayerChracter,
            "the player's truck, whose PlayerStats is scored");
    t.field("PLAYER_IS_HERE", &Road::PLAYER_IS_HERE, "the truck is touching the lane");
    t.field("Track", &Road::Track,
            "\"Right\": +100 a step driving towards +z; \"Left\": -100 a step not doing so");
}

namespace {
constexpr const char* kRightLane = "right lane";
constexpr const char* kLeftLane = "left lane";
}  // namespace

void Road::Touching(GameObject& truck) {
    PLAYER_IS_HERE = true;
    // The truck has several colliders: one contact step scores once.
    const int64_t step = Time::state().fixedTime.count();
    if (scoredStep_ == step) return;
    scoredStep_ = step;
    GameObject* scored = PlayerChracter.get();
    if (!scored) scored = &truck;
    auto* stats = scored->GetComponent<PlayerStats>();
    auto* rb = truck.GetComponent<Rigidbody>();
    if (!stats || !rb) return;
    const float vz = rb->velocity.z;
    if (vz > 1.0f && Track == "Right" && PLAYER_IS_HERE)
        ScoreFeed::Score(*stats, kLaneScore, kRightLane);
    else if (vz < 1.0f && Track == "Left" && PLAYER_IS_HERE)
        ScoreFeed::Score(*stats, -kLaneScore, kLeftLane);
}

void Road::OnCollisionStay(const Collision& c) {
    GameObject* truck = BigRigOf(c);
    if (!truck) return;
    if (Collider* lane = GetComponent<Collider>(); lane && c.collider)
        Physics::IgnoreCollision(*c.collider, *lane, true);
    Touching(*truck);
}

void Road::OnCollisionExit(const Collision& c) {
    if (BigRigOf(c))
        if (Collider* lane = GetComponent<Collider>(); lane && c.collider)
            Physics::IgnoreCollision(*c.collider, *lane, false);
    PLAYER_IS_HERE = false;
}

void Road::OnTriggerStay(Collider& other) {
    // The truck's own volume (on its object named "Big Rig"), not the other triggers it carries
    // (an activation volume reaching far beyond it).
    if (other.gameObject().name == "Big Rig") Touching(other.gameObject());
}

void Road::OnTriggerExit(Collider& other) {
    (void)other;
    PLAYER_IS_HERE = false;
}

}  // namespace convoy
