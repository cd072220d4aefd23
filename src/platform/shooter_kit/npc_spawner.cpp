#include "platform/shooter_kit/npc_spawner.h"

#include <algorithm>
#include <cmath>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh.h"
#include "platform/shooter_kit/npc_ai.h"
#include "platform/shooter_kit/npc_registry.h"

namespace convoy {

CONVOY_COMPONENT(NPCSpawner) {
    t.field("npcTemplate", &NPCSpawner::npcTemplate,
            "the enemy to copy (an object or prefab with an NPCAI)");
    t.field("spawnCount", &NPCSpawner::spawnCount, "how many it makes in all (unless unlimited)");
    t.field("maxAlive", &NPCSpawner::maxAlive, "how many of its enemies may be alive at once");
    t.field("spawnDelay", &NPCSpawner::spawnDelay, "least time between two spawns, s");
    t.field("paused", &NPCSpawner::paused, "makes none while set");
    t.field("spawnedCount", &NPCSpawner::spawnedCount, "how many it has made so far");
    t.field("huntPlayer", &NPCSpawner::huntPlayer,
            "its enemies hunt their target from the start (they know where it is)");
    t.field("unlimited", &NPCSpawner::unlimited, "spawnCount is no limit");
    t.field("spawnPoints", &NPCSpawner::spawnPoints,
            "places to spawn at, in turn (empty: the spawner's own place)");
    t.field("spawnRadius", &NPCSpawner::spawnRadius,
            "a spawn lands at most this far off its point, m");
    t.field("playerObj", &NPCSpawner::playerObj,
            "what its enemies target (empty: the registry's target, else the on-foot player)");
    t.field("waveManager", &NPCSpawner::waveManager,
            "the object whose NPCSpawnerListener hears of every death of its enemies");
    t.op("SpawnNow", &NPCSpawner::SpawnOne, "makes one enemy now, whatever the limits say");
}

int NPCSpawner::AliveCount() const {
    int n = 0;
    for (auto& r : alive_)
        if (NPCAI* a = r.get(); a && !a->dead) ++n;
    return n;
}

void NPCSpawner::SpawnOne() {
    SpawnNow();
}

NPCAI* NPCSpawner::SpawnNow() {
    GameObject* tmpl = npcTemplate.get();
    if (!tmpl) {
        Debug::LogWarning("NPCSpawner \"" + gameObject().Path() + "\" has no npcTemplate");
        return nullptr;
    }
    Transform* at = &transform();
    if (!spawnPoints.empty()) {
        nextPoint_ %= int(spawnPoints.size());
        if (GameObject* p = spawnPoints[size_t(nextPoint_++)].get()) at = &p->transform();
    }
    Vector3 pos = at->position();
    if (spawnRadius > 0) {
        float a = Random::Range(0.0f, 360.0f) * Mathf::Deg2Rad;
        float r = spawnRadius * std::sqrt(Random::value());
        pos += Vector3(std::cos(a) * r, 0, std::sin(a) * r);
    }
    Vector3 onMesh;
    if (NavMesh::SamplePosition(pos, 3.0f, NavAgentKind::People, &onMesh)) pos = onMesh;
    GameObject* copy = Instantiate(tmpl, pos, at->rotation());
    if (!copy) return nullptr;
    copy->SetActive(true);
    spawnedCount++;
    lastSpawn_ = Time::time();
    NPCAI* ai = copy->GetComponent<NPCAI>();
    if (!ai) {
        Debug::LogWarning("NPCSpawner \"" + gameObject().Path() + "\": the template \"" +
                          tmpl->name + "\" has no NPCAI");
        return nullptr;
    }
    ai->SetSpawner(this);
    GameObject* target = playerObj.get();
    if (!target) target = NPCRegistry::DefaultTarget();
    if (target) ai->SetPlayerObject(target);
    if (huntPlayer) ai->StartHunting();
    alive_.push_back(ai);
    return ai;
}

void NPCSpawner::Update() {
    if (paused) return;
    if (!unlimited && spawnedCount >= spawnCount) return;
    if (AliveCount() >= maxAlive) return;
    if (Time::time() - lastSpawn_ < spawnDelay) return;
    SpawnNow();
}

void NPCSpawner::OnNpcDied(NPCAI& npc) {
    alive_.erase(std::remove_if(alive_.begin(), alive_.end(),
                                [&](const Ref<NPCAI>& r) { return !r || r.get() == &npc; }),
                 alive_.end());
    if (GameObject* wm = waveManager.get())
        for (auto& c : wm->components())
            if (auto* l = dynamic_cast<NPCSpawnerListener*>(c.get())) {
                l->OnSpawnedNpcKilled(*this);
                break;
            }
}

}  // namespace convoy
