#include "effects/crow_control.h"

#include "navigation/player_location.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(CrowControl) {
    t.field("PlayerCharater", &CrowControl::PlayerCharater, "the player (not read)");
    t.field("AICharacters", &CrowControl::AICharacters, "the group of background characters");
    t.field("SpawPoints", &CrowControl::SpawPoints, "an object moved along with the group");
    t.field("SpawnLocations", &CrowControl::SpawnLocations,
            "the places the group may start at (each a PlayerLocation zone)");
    t.field("PlayerIn", &CrowControl::PlayerIn, "not read");
    t.op("Delayforwalk", &CrowControl::Delayforwalk,
         "the group off for 0.5 s, on again, and 0.5 s later this component off");
}

void CrowControl::Awake() {
    StartCoroutine("Delayforwalk");
}

Routine CrowControl::Delayforwalk() {
    if (GameObject* g = AICharacters.get()) g->SetActive(false);
    co_await Wait(0.5);
    if (GameObject* g = AICharacters.get()) g->SetActive(true);
    co_await Wait(0.5);
    SetEnabled(false);
}

void CrowControl::FixedUpdate() {
    for (const Ref<PlayerLocation>& loc : SpawnLocations) {
        PlayerLocation* l = loc.get();
        if (!l || !l->PlayerIsIn) continue;
        const Vector3 at = l->transform().position();
        if (GameObject* s = SpawPoints.get()) s->transform().SetPosition(at);
        if (GameObject* g = AICharacters.get()) g->transform().SetPosition(at);
    }
}

}  // namespace convoy
