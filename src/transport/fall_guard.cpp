#include "transport/fall_guard.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "transport/level_loader.h"

namespace convoy {

namespace {
constexpr const char* kPlayerTag = "Player";

// The vehicle root carries the tag, and so do its colliders: only the top-most counts.
bool UnderAnotherPlayer(const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (t->gameObject().tag == kPlayerTag) return true;
    return false;
}

std::string Where(const Vector3& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
}
}  // namespace

void FallGuard::Start() {
    Watch();
}

void FallGuard::FixedUpdate() {
    const uint64_t joins = Engine::Current().joins();
    if (joins != joinsSeen_ || --untilWatch_ <= 0) Watch();
    for (const Origin& o : origins_) {
        GameObject* player = o.player.get();
        if (player && player->activeInHierarchy() &&
            player->transform().position().y < lowestHeight)
            PutBack(*player, o);
    }
}

void FallGuard::Watch() {
    joinsSeen_ = Engine::Current().joins();
    untilWatch_ = kWatchEvery;
    std::erase_if(origins_, [](const Origin& o) { return !o.player; });
    for (GameObject* go : GameObject::FindGameObjectsWithTag(kPlayerTag)) {
        if (UnderAnotherPlayer(*go)) continue;
        if (std::any_of(origins_.begin(), origins_.end(),
                        [go](const Origin& o) { return o.player.get() == go; }))
            continue;
        const Transform& t = go->transform();
        if (t.position().y < lowestHeight) continue;
        origins_.push_back({go, t.position(), t.rotation()});
    }
}

void FallGuard::PutBack(GameObject& player, const Origin& origin) {
    // The level loader's start for the level being played, if it placed this player; the
    // rotation stays the one the level began with (the loader keeps the vehicle's own).
    Vector3 to = origin.position;
    std::string named = "where it started " + Where(to);
    for (levelLoader* loader : FindObjectsOfType<levelLoader>()) {
        GameObject* start = loader->PlacedStartPoint();
        if (start && loader->Playercharacter.get() == &player) {
            to = start->transform().position();
            named = "at \"" + start->Path() + "\"";
            break;
        }
    }
    const Vector3 fell = player.transform().position();
    player.transform().SetPositionAndRotation(to, origin.rotation);
    if (auto* body = player.GetComponent<Rigidbody>()) {
        body->velocity = Vector3::zero();
        body->angularVelocity = Vector3::zero();
    }
    Debug::LogWarning("FallGuard: \"" + player.Path() + "\" fell out of the world at " +
                      Where(fell) + "; put back " + named);
}

CONVOY_COMPONENT(FallGuard) {
    t.field("lowestHeight", &FallGuard::lowestHeight,
            "a player whose position drops below this height has left the world and is put "
            "back at its level's start");
}

}  // namespace convoy
