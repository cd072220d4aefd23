#pragma once
// An enemy spawner. While not `paused` it makes one copy of `npcTemplate` whenever fewer than
// `maxAlive` of its enemies are alive, fewer than `spawnCount` have been made (unless
// `unlimited`), and `spawnDelay` seconds have passed since the last one (the first comes at
// once). Copies appear at one of `spawnPoints` in turn (or at the spawner), `spawnRadius` at
// most off it, facing the way the point faces; `spawnedCount` counts them. Each copy targets
// the spawner's `playerObj` (else the registry's default target) and hunts it from the start
// when `huntPlayer` is set.
//
// When one of its enemies dies the spawner forgets it and tells the NPCSpawnerListener found on
// its `waveManager` object (the game's wave manager implements the interface; the spawner knows
// no more of it). The wave manager sets these fields for each wave, so their names are its
// interface: npcTemplate, spawnCount, maxAlive, spawnDelay, paused, spawnedCount, huntPlayer,
// unlimited.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class NPCAI;
class NPCSpawner;

class NPCSpawnerListener {
  public:
    virtual ~NPCSpawnerListener() = default;
    // One of `spawner`'s enemies died (it is no longer among spawner.AliveCount()).
    virtual void OnSpawnedNpcKilled(NPCSpawner& spawner) = 0;
};

class NPCSpawner : public Behaviour {
  public:
    ObjectRef npcTemplate;
    int spawnCount = 5;
    int maxAlive = 2;
    float spawnDelay = 2.0f;
    bool paused = false;
    int spawnedCount = 0;
    bool huntPlayer = true;
    bool unlimited = false;
    std::vector<ObjectRef> spawnPoints;
    float spawnRadius = 0.0f;
    ObjectRef playerObj;
    ObjectRef waveManager;

    int AliveCount() const;
    // Makes one enemy now, whatever the limits say; nullptr without a template.
    NPCAI* SpawnNow();
    void SpawnOne();  // the same, as an operation
    // NPCAI's side: one of ours died.
    void OnNpcDied(NPCAI& npc);

    void Update() override;

  private:
    std::vector<Ref<NPCAI>> alive_;
    float lastSpawn_ = -1e9f;
    int nextPoint_ = 0;
};

}  // namespace convoy
