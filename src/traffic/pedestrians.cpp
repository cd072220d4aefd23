#include "traffic/pedestrians.h"

#include "platform/character_kit/character_controls.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "traffic/player_view.h"

namespace convoy {

CONVOY_COMPONENT(Nodes) {
    t.field("connect_Nodes", &Nodes::connect_Nodes,
            "the walking nodes this one leads to (at least one)");
}

CONVOY_COMPONENT(PedestrianManager) {
    t.field("pedsToPool", &PedestrianManager::pedsToPool,
            "pedestrian templates, picked at random for the pool");
    t.field("noOfPeds", &PedestrianManager::noOfPeds, "how many pedestrians the pool holds");
    t.field("pooledObjects", &PedestrianManager::pooledObjects,
            "the pool (made when it starts; empty on the scene)");
    t.op("Shoot", &PedestrianManager::Shoot,
         "places a free pedestrian of the pool at a walking node and switches it on");
}

CONVOY_COMPONENT(PedestrianBehaviour) {
    t.field("ParentNode", &PedestrianBehaviour::ParentNode, "the node it was placed at");
    t.field("currentTargetNode", &PedestrianBehaviour::currentTargetNode, "the node it walks to");
    t.field("previousNode", &PedestrianBehaviour::previousNode, "the node it walked to before");
    t.field("speed", &PedestrianBehaviour::speed,
            "walking speed its agent takes when it first starts, m/s");
    t.field("nma", &PedestrianBehaviour::nma, "its navigation agent");
    t.field("aicc", &PedestrianBehaviour::aicc, "its AI follow-control, whose target it steers");
    t.field("nmaStoppingDistance", &PedestrianBehaviour::nmaStoppingDistance,
            "the agent's stopping distance before it was set to 0.3");
    t.field("allowMovement", &PedestrianBehaviour::allowMovement, "true while it is switched on");
    t.field("FarDistance", &PedestrianBehaviour::FarDistance,
            "beyond this (m) from the player and the camera it stands frozen (0: never)");
    t.op("Select_Target_Node", &PedestrianBehaviour::Select_Target_Node,
         "picks a node connected to ParentNode as its target");
}

GameObject* Nodes::RandomConnection() const {
    if (connect_Nodes.empty()) return nullptr;
    return connect_Nodes[size_t(Random::Range(0, int(connect_Nodes.size())))].get();
}

// ---- the pool -------------------------------------------------------------------------------

void PedestrianManager::Start() {
    if (pedsToPool.empty()) {
        if (noOfPeds > 0)
            Debug::Log("PedestrianManager on " + gameObject().Path() + ": no templates");
        return;
    }
    pooledObjects.reserve(pooledObjects.size() + size_t(std::max(0, noOfPeds)));
    for (int i = 0; i < noOfPeds; ++i) {
        const GameObject* tmpl = pedsToPool[size_t(Random::Range(0, int(pedsToPool.size())))].get();
        if (!tmpl) continue;
        GameObject* ped = Instantiate(tmpl, &transform());
        ped->SetActive(false);
        pooledObjects.push_back(ped);
    }
}

GameObject* PedestrianManager::GetPooledObject() {
    bool anyFree = false;
    for (const ObjectRef& p : pooledObjects)
        if (p && !p->activeSelf()) anyFree = true;
    if (!anyFree) return nullptr;
    for (;;) {
        GameObject* p = pooledObjects[size_t(Random::Range(0, int(pooledObjects.size())))].get();
        if (p && !p->activeSelf()) return p;
    }
}

void PedestrianManager::Shoot(GameObject* node) {
    if (!node) return;
    GameObject* ped = GetPooledObject();
    if (!ped) return;
    ped->transform().SetPosition(node->transform().position());
    auto* walker = ped->GetComponent<PedestrianBehaviour>();
    if (walker) {
        walker->ParentNode = node;
        walker->Select_Target_Node();
    }
    if (auto* agent = ped->GetComponent<NavMeshAgent>()) {
        agent->speed = kPlacedSpeed;
        agent->stoppingDistance = kStoppingDistance;
    }
    ped->SetActive(true);
}

// ---- one pedestrian -------------------------------------------------------------------------

void PedestrianBehaviour::TakeParts() {
    if (!nma) nma = GetComponent<NavMeshAgent>();
    if (!aicc) aicc = GetComponent<AICharacterControl>();
}

void PedestrianBehaviour::Awake() {
    TakeParts();
}

void PedestrianBehaviour::Start() {
    TakeParts();
    if (NavMeshAgent* a = nma.get()) {
        a->speed = speed;
        nmaStoppingDistance = a->stoppingDistance;
        a->stoppingDistance = PedestrianManager::kStoppingDistance;
    }
}

void PedestrianBehaviour::OnEnable() {
    allowMovement = true;
}
void PedestrianBehaviour::OnDisable() {
    allowMovement = false;
    // Back to the pool awake: its parts are switched on again with its object, not now (an
    // agent attached while its object goes off would never be let go).
    if (frozen_) {
        SetCharacterAwake(gameObject(), true, true);
        if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->SetEnabledDetached(true);
        if (Collider* c = GetComponent<Collider>()) c->SetEnabledDetached(true);
    }
    frozen_ = false;
}

void PedestrianBehaviour::Freeze(bool on) {
    if (on == frozen_) return;
    frozen_ = on;
    SetCharacterAwake(gameObject(), !on);
    // Its collider leaves the physics world too: a standing trigger still pairs with the ground
    // and everything round it every step. Nothing near the player looks for it this far out
    // (the cars there drive on rails), and a car that meets it drives through a statue rather
    // than wait behind it for ever. So does its body (after its collider going out, before it
    // coming back, so that the collider is never left behind as a static one): a body with no
    // collider still costs the sync a look at its settings and its pose every step, and a town's
    // crowd is hundreds of them.
    Collider* c = GetComponent<Collider>();
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (on && c) c->SetEnabled(false);
    if (rb) rb->SetEnabled(!on);
    if (!on && c) c->SetEnabled(true);
}

void PedestrianBehaviour::FixedUpdate() {
    if (FarDistance <= 0) {
        Freeze(false);
        return;
    }
    if (untilLook_ < 0) {
        untilLook_ = int(id().index % uint32_t(kLookEvery));  // spread over the crowd
        return;
    }
    if (untilLook_-- > 0) return;
    untilLook_ = kLookEvery - 1;
    Freeze(PlayerView::Beyond(transform().position(),
                              frozen_ ? FarDistance - kNearMargin : FarDistance));
}

void PedestrianBehaviour::Select_Target_Node() {
    GameObject* parent = ParentNode.get();
    auto* nodes = parent ? parent->GetComponent<Nodes>() : nullptr;
    if (!nodes) return;
    currentTargetNode = nodes->RandomConnection();
}

void PedestrianBehaviour::OnTriggerEnter(Collider& other) {
    if (!enabled() || !other.gameObject().CompareTag("PedestrianNode")) return;
    auto* nodes = other.GetComponent<Nodes>();
    if (!nodes) return;
    GameObject* next = nodes->RandomConnection();
    if (!next) return;
    previousNode = currentTargetNode;
    currentTargetNode = next;
    if (AICharacterControl* c = aicc.get()) c->target = &next->transform();
}

}  // namespace convoy
