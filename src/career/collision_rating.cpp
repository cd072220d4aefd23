#include "career/collision_rating.h"

#include <algorithm>

#include "flow/progress_keys.h"
#include "navigation/player_stats.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"

namespace convoy {

void CollisionRating::Start() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
}

void CollisionRating::OnCollisionEnter(const Collision& c) {
    if (LevelNumber < fromLevel || !c.gameObject) return;
    static const int kGround = LayerMask::NameToLayer("Ground");
    static const int kRoad = LayerMask::NameToLayer("Road");
    const int layer = c.gameObject->layer;
    if (layer == kGround || layer == kRoad) return;
    if (c.relativeVelocity.magnitude() < minSpeed) return;
    const double now = Time::time();
    recent_.erase(std::remove_if(recent_.begin(), recent_.end(),
                                 [&](const Last& l) { return now - l.time > repeatSeconds; }),
                  recent_.end());
    const ObjectId id = c.gameObject->id();
    for (Last& l : recent_)
        if (l.object == id) {
            l.time = now;
            return;
        }
    recent_.push_back({id, now});
    auto* stats = gameObject().GetComponent<PlayerStats>();
    if (!stats) return;
    stats->Rating -= penalty;
    knocks += 1;
    Debug::Log("CollisionRating: the bus knocked into \"" + c.gameObject->Path() + "\"; rating " +
               std::to_string(stats->Rating));
}

CONVOY_COMPONENT(CollisionRating) {
    t.field("penalty", &CollisionRating::penalty, "rating lost per knock");
    t.field("minSpeed", &CollisionRating::minSpeed, "slowest knock that counts (m/s)");
    t.field("repeatSeconds", &CollisionRating::repeatSeconds,
            "knocks against one object this close together count once");
    t.field("fromLevel", &CollisionRating::fromLevel, "first level whose knocks count");
    t.field("LevelNumber", &CollisionRating::LevelNumber, "\"LevelNumber\", read at start");
    t.field("knocks", &CollisionRating::knocks, "knocks counted so far");
}

}  // namespace convoy
