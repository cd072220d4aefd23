#pragma once
// Roaming characters: people made along paths near the player who walk them at random.
//
// PresenseAlert — the player's presence volume (a trigger on the scene object named
// "PresenseAlert", moving with the player's vehicle): each path node (tag
// "AiCharacterPathNode") it reaches gets a person, a copy of one of AI_Characters picked at
// random, made at the node (no rotation) under AI_Character_parent and sent to it; the person is
// marked to remove itself once it is out of the volume (AdvanceAICharacter.DestroyIfPlayerAway).
// MovePoint — a path point: a person (a solid collider whose tag holds "AICharacter") coming in
// is sent on to NextPoint or back to PreviousPoint, at even odds, and turns to face it.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class Collider;

class PresenseAlert : public Behaviour {
  public:
    std::vector<ObjectRef> AI_Characters;
    ObjectRef AI_Character_parent;
    ObjectRef bam;

    void OnTriggerEnter(Collider& other) override;
};

class MovePoint : public Behaviour {
  public:
    Ref<Transform> NextPoint;
    Ref<Transform> PreviousPoint;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace convoy
