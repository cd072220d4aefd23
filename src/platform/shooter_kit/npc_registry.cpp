#include "platform/shooter_kit/npc_registry.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/npc_ai.h"

namespace convoy {

CONVOY_COMPONENT(NPCRegistry) {
    t.field("player", &NPCRegistry::player,
            "the target of enemies that are given none (empty: the on-foot player)");
    t.field("onEnemyKilled", &NPCRegistry::onEnemyKilled, "runs once for every enemy that dies");
    t.field("onHeadshot", &NPCRegistry::onHeadshot,
            "runs for every head hit of the player's on a living enemy");
    t.op("SetPlayerObject", &NPCRegistry::SetPlayerObject,
         "makes that object the target of every enemy, and of those made later");
}

namespace {
std::vector<NPCAI*>& Live() {
    static std::vector<NPCAI*> live;
    return live;
}
}  // namespace

const std::vector<NPCAI*>& NPCRegistry::All() {
    return Live();
}

void NPCRegistry::Add(NPCAI* npc) {
    auto& l = Live();
    if (std::find(l.begin(), l.end(), npc) == l.end()) l.push_back(npc);
}

void NPCRegistry::Remove(NPCAI* npc) {
    auto& l = Live();
    l.erase(std::remove(l.begin(), l.end(), npc), l.end());
}

NPCRegistry* NPCRegistry::Instance() {
    for (NPCRegistry* r : FindObjectsOfType<NPCRegistry>())
        if (r->enabled()) return r;
    return nullptr;
}

GameObject* NPCRegistry::DefaultTarget() {
    if (NPCRegistry* r = Instance())
        if (GameObject* p = r->player.get()) return p;
    if (FPSPlayer* p = FPSPlayer::Active()) return &p->gameObject();
    return GameObject::FindWithTag("Player");
}

void NPCRegistry::SetPlayerObject(GameObject* target) {
    player = target;
    // A copy: a target change never adds or removes enemies, but stay safe.
    std::vector<NPCAI*> all = Live();
    for (NPCAI* n : all) n->SetPlayerObject(target);
}

int NPCRegistry::LiveCount() const {
    int n = 0;
    for (NPCAI* a : Live())
        if (!a->dead) ++n;
    return n;
}

void NPCRegistry::ReportNoise(const Vector3& position, float radius) {
    if (radius <= 0) return;
    std::vector<NPCAI*> all = Live();
    for (NPCAI* n : all)
        if (!n->dead) n->HearNoise(position, radius);
}

void NPCRegistry::NotifyKilled(NPCAI&) {
    for (NPCRegistry* r : FindObjectsOfType<NPCRegistry>())
        if (r->enabled()) r->onEnemyKilled.Invoke();
}

void NPCRegistry::NotifyHeadshot(NPCAI&) {
    for (NPCRegistry* r : FindObjectsOfType<NPCRegistry>())
        if (r->enabled()) r->onHeadshot.Invoke();
}

}  // namespace convoy
