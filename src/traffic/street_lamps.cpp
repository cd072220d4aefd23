#include "traffic/street_lamps.h"

#include <algorithm>

#include "navigation/player_stats.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/physics.h"
#include "traffic/score_feed.h"

namespace convoy {

CONVOY_COMPONENT(StreetLamps) {
    t.field("GoSignal", &StreetLamps::GoSignal, "the light shows go (its first phase from here)");
    t.field("color", &StreetLamps::color, "the stop colour");
    t.field("color2", &StreetLamps::color2, "the go colour");
    t.field("PlayerCharacter", &StreetLamps::PlayerCharacter,
            "the player's truck, whose PlayerStats is scored");
    t.field("signalZone", &StreetLamps::signalZone,
            "the trigger where traffic waits: on while the light shows stop, off on go");
    t.field("lamp", &StreetLamps::lamp,
            "the renderer painted with the colours (empty: the light's own)");
    t.op("Cycle", &StreetLamps::Cycle, "shows go and stop in turn, 10 s each, for ever");
}

namespace {
constexpr const char* kGreen = "green light";
constexpr const char* kRed = "red light";
}  // namespace

void StreetLamps::Start() {
    if (!lamp) lamp = GetComponent<MeshRenderer>();
    StartCoroutine("Cycle");
}

void StreetLamps::Paint(const Color& c) {
    if (MeshRenderer* r = lamp.get()) r->material().color = c;
}

float StreetLamps::PhaseLeft() const {
    if (phaseStart_ < 0) return float(kPhase);
    return float(std::max(0.0, phaseStart_ + kPhase - double(Time::time())));
}

Routine StreetLamps::Cycle() {
    for (;;) {
        phaseStart_ = Time::time();
        if (GoSignal) {
            Paint(color2);
            if (Collider* z = signalZone.get()) z->SetEnabled(false);
            co_await Wait(kPhase);
            GoSignal = false;
        } else {
            Paint(color);
            if (Collider* z = signalZone.get()) z->SetEnabled(true);
            co_await Wait(kPhase);
            GoSignal = true;
        }
    }
}

void StreetLamps::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name != "Big Rig") return;
    GameObject* truck = PlayerCharacter.get();
    PlayerStats* stats = truck ? truck->GetComponent<PlayerStats>() : nullptr;
    if (!stats) {
        Debug::Log("StreetLamps on " + gameObject().Path() +
                   ": PlayerCharacter has no PlayerStats");
        return;
    }
    if (GoSignal) {
        ScoreFeed::Score(*stats, kGoScore, kGreen);
    } else {
        ScoreFeed::Score(*stats, -kGoScore, kRed);
        Debug::Log("\"" + truck->Path() + "\" goes through \"" + gameObject().Path() +
                   "\" on stop");
    }
}

}  // namespace convoy
