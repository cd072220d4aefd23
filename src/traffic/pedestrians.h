#pragma once
// Pedestrians: a fixed pool of people who wander a graph of walking nodes around the player.
//
// Nodes — a walking node: a trigger volume tagged "PedestrianNode" and the nodes it connects to.
//
// PedestrianManager — the pool. When it starts it makes noOfPeds copies of templates picked at
// random from pedsToPool, switched off, under its own object; the pool never grows. Shoot(node)
// (the player's activation volume calls it for every node it reaches) places a free pedestrian
// at the node, with the node as its ParentNode, a first target picked among the node's
// connections, its agent's speed 0.5 and stopping distance 0.3, and switches it on; with every
// pedestrian out, nothing happens. Leaving the activation volume switches a pedestrian off,
// which is all it takes to give it back.
//
// PedestrianBehaviour — one pedestrian: entering a node's trigger it picks one of that node's
// connections at random (the way back included) and steers its AI follow-control there. When it
// first starts, its agent takes `speed` and a stopping distance of 0.3 (the old one is kept in
// nmaStoppingDistance); later placements keep Shoot's 0.5.
//
// Out of the player's sight (farther than FarDistance from the camera and every object tagged
// "Player") a pedestrian stands frozen (SetCharacterAwake off: no agent in the crowd, no
// animation; and its collider out of the physics world) and comes back to life within
// FarDistance less kNearMargin; the distances are looked at every kLookEvery steps, spread over
// the crowd. Going back to the pool wakes it, so
// the pool hands out only awake people. FarDistance 0 keeps it awake everywhere.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class NavMeshAgent;
class AICharacterControl;
class Collider;

class Nodes : public Behaviour {
  public:
    std::vector<ObjectRef> connect_Nodes;

    // A node connected to this one, picked at random; null when it has none.
    GameObject* RandomConnection() const;
};

class PedestrianManager : public Behaviour {
  public:
    std::vector<ObjectRef> pedsToPool;
    int noOfPeds = 0;
    std::vector<ObjectRef> pooledObjects;

    static constexpr float kPlacedSpeed = 0.5f;
    static constexpr float kStoppingDistance = 0.3f;

    void Start() override;
    void Shoot(GameObject* node);
    // A pooled pedestrian that is switched off, picked at random; null when all are out.
    GameObject* GetPooledObject();
};

class PedestrianBehaviour : public Behaviour {
  public:
    ObjectRef ParentNode;
    ObjectRef currentTargetNode;
    ObjectRef previousNode;
    float speed = 1.2f;
    Ref<NavMeshAgent> nma;
    Ref<AICharacterControl> aicc;
    float nmaStoppingDistance = 0;
    bool allowMovement = false;
    float FarDistance = 90.0f;

    static constexpr float kNearMargin = 15.0f;
    static constexpr int kLookEvery = 30;

    void Select_Target_Node();
    bool frozen() const { return frozen_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void FixedUpdate() override;

  private:
    void TakeParts();
    void Freeze(bool on);

    bool frozen_ = false;
    int untilLook_ = -1;
};

}  // namespace convoy
