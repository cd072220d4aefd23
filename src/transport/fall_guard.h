#pragma once
// The last guard against leaving the world. Every scene is bounded and its ground has colliders,
// but should a player still drop out of it (through a gap, or tunnelling at speed), FallGuard
// puts them back at the start of the level being played instead of letting them fall for ever.
//
// It watches the player: each active object tagged "Player" that has no "Player" above it (the
// vehicle root, not its colliders; the on-foot player). One whose position drops below
// `lowestHeight` is put back at rest at its start and one warning is logged. The start is the
// start point the scene's levelLoader placed that player at for the level being played; for a
// player no level loader placed, it is where the guard first saw the player (where the scene or
// the level's own set-up put it). Place one in every level scene.
//
// The scene is searched for players at the start, whenever something joins the world, and every
// kWatchEvery physics steps besides (an object switched on joins nothing): a search walks every
// object, where the height check of the players already seen costs next to nothing each step.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class GameObject;

class FallGuard : public Behaviour {
  public:
    float lowestHeight = -20;

    static constexpr int kWatchEvery = 25;

    void Start() override;
    void FixedUpdate() override;

  private:
    // A player and where the guard first saw it.
    struct Origin {
        ObjectRef player;
        Vector3 position;
        Quaternion rotation;
    };
    // Takes in the players now in the scene: one seen for the first time is remembered where it
    // stands (unless it is already below the world).
    void Watch();
    void PutBack(GameObject& player, const Origin& origin);
    std::vector<Origin> origins_;
    uint64_t joinsSeen_ = 0;  // the engine's joins() at the last search
    int untilWatch_ = 0;      // physics steps to the next search
};

}  // namespace convoy
