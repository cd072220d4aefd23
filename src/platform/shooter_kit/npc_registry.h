#pragma once
// The registry of enemies: every NPCAI that is enabled on an active object, in the order they
// came. One NPCRegistry component in a combat scene carries the kit-wide events the game's
// managers listen to (wire them in the scene, or Add to them in code at start):
//
//   onEnemyKilled   every enemy death, once per enemy (the game manager's kill count)
//   onHeadshot      every head hit of the player's on a living enemy (the HUD's badge)
//
// Without an NPCRegistry in the scene the list of enemies still works; the events go nowhere.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace convoy {

class NPCAI;

class NPCRegistry : public Behaviour {
  public:
    ObjectRef player;
    CallbackList onEnemyKilled;
    CallbackList onHeadshot;

    // Every enemy turns on `target` (ActivateBigRig's hand-over to the truck).
    void SetPlayerObject(GameObject* target);
    int LiveCount() const;

    // The first enabled registry of the scene, or nullptr.
    static NPCRegistry* Instance();
    // The live enemies (dead ones stay listed until their bodies go; see NPCAI::dead).
    static const std::vector<NPCAI*>& All();
    // The target new enemies take when nothing else gives them one: the registry's `player`,
    // else the active on-foot player, else the active object tagged "Player".
    static GameObject* DefaultTarget();
    // A noise (a shot, an explosion) every enemy within `radius` may hear.
    static void ReportNoise(const Vector3& position, float radius);
    // Kit events (the registry's lists run).
    static void NotifyKilled(NPCAI& npc);
    static void NotifyHeadshot(NPCAI& npc);

    // NPCAI's side.
    static void Add(NPCAI* npc);
    static void Remove(NPCAI* npc);
};

}  // namespace convoy
