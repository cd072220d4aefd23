#include "transport/test_soldier.h"

#include "ads/ads_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"
#include "transport/advance_way_points.h"
#include "transport/orvo_pick_and_drop.h"

namespace convoy {

namespace {
constexpr float kHitSpeed = 1.0f;  // m/s above which running into a soldier kills him
constexpr float kPatrolStep = 0.05f;
constexpr double kPatrolWait = 0.5;
constexpr float kAnimDelayMax = 2.0f;
constexpr const char* kBoardSound = "Audio/Board";  // boots on the vehicle's floor
}  // namespace

void testSoldier::Awake() {
    anim = GetComponent<Animator>();
    if (Animator* a = anim.get()) a->SetBool("Walk", false);
}

void testSoldier::Face(const Vector3& point) {
    // Turn about the vertical only: a route point above or below the soldier does not tip him.
    Vector3 d = point - transform().position();
    d.y = 0;
    // A zero direction has no heading, so a soldier standing on the point, or straight above or
    // below it, keeps the rotation he has.
    if (d.sqrMagnitude() > 1e-10f) transform().SetRotation(Quaternion::LookRotation(d));
}

// At most one animation request is taken per step, in the order firing, walk, stand. With walk and
// stand both set, walk goes first and stand waits for a later step; while IsFiring is set, both
// wait. Movement is decided separately, and a patrol takes precedence over a route.
void testSoldier::FixedUpdate() {
    if (Pause) return;

    if (IsFiring) {
        StartCoroutine(playAnim("Attacking", true), "playAnim");
    } else if (walk) {
        walk = false;
        StartCoroutine(playAnim("Walk", true), "playAnim");
    } else if (stand) {
        stand = false;
        StartCoroutine(playAnim("Walk", false), "playAnim");
    }

    if (Patrol) {
        // The flag keeps a second patrol from running beside the first. A patrol that finds
        // canWalk still false clears it again, so the start is retried at the next physics step
        // until a walk switch has come through.
        if (!IsPatroling) StartCoroutine(PatrolPoints(), "PatrolPoints");
    } else if (MoveToSpecialPoint) {
        StepAlongRoute();
    }
}

void testSoldier::StepAlongRoute() {
    Transform* point = MoveToPoint.get();
    if (!point) return;
    Vector3 goal = point->position();
    transform().SetPosition(Vector3::MoveTowards(transform().position(), goal, kStep));
    Face(goal);
    if (Animator* a = anim.get()) a->SetBool("Walk", true);

    if (Vector3::Distance(transform().position(), goal) >= kArrive) return;
    auto* route = point->gameObject().GetComponent<AdvanceWayPoints>();
    if (!route && !warnedNoRoute_) {
        warnedNoRoute_ = true;
        Debug::LogWarning("testSoldier: walk target \"" + point->gameObject().Path() +
                          "\" has no AdvanceWayPoints");
    }
    if (route && route->nextPoint) {
        MoveToPoint = &route->nextPoint->transform();
        return;
    }
    if (Role != "Passenger") return;  // others stay at the end of their route
    AudioSource::PlayClipAtPoint(kBoardSound, transform().position(), 0.8f);
    if (Transform* stop = BusStop.get()) {
        if (auto* s = stop->gameObject().GetComponent<OrvoPickAndDrop>()) {
            s->Passengers -= 1;
            Debug::Log("testSoldier: \"" + gameObject().name + "\" is on board; " +
                       std::to_string(s->Passengers) + " still to board at \"" +
                       s->gameObject().Path() + "\"");
        } else
            Debug::LogWarning("testSoldier: BusStop \"" + stop->gameObject().Path() +
                              "\" has no OrvoPickAndDrop");
    }
    MoveToSpecialPoint = false;  // nothing more to do while the removal takes effect
    Destroy(&gameObject());
}

// The random wait keeps a group that got the same request from moving in step. The key is taken by
// value because the coroutine runs on after the caller has returned, when a reference could be
// dangling.
Routine testSoldier::playAnim(std::string key, bool value) {
    co_await Wait(Random::Range(0.0f, kAnimDelayMax));
    if (key == "Walk") canWalk = true;
    if (key == "Attacking") IsFiring = true;
    if (Animator* a = anim.get()) a->SetBool(key, value);
}

Routine testSoldier::PatrolPoints() {
    IsPatroling = true;
    size_t index = 0;
    while (true) {
        // The points are walked once. After the last one IsPatroling stays true, which keeps
        // FixedUpdate from starting again at the first; an empty list ends the same way.
        if (index >= WayPoints.size()) co_return;
        if (!canWalk) {
            IsPatroling = false;
            co_return;
        }
        Transform* wp = WayPoints[index].get();
        if (!wp) co_return;
        if (Vector3::Distance(transform().position(), wp->position()) < kArrive) {
            ++index;
            if (index < WayPoints.size() && WayPoints[index]) Face(WayPoints[index]->position());
        } else {
            transform().SetPosition(Vector3::MoveTowards(transform().position(), wp->position(),
                                                         kPatrolStep * Time::deltaTime()));
        }
        co_await Wait(kPatrolWait);
    }
}

void testSoldier::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("Player")) return;
    if (!collision.rigidbody) return;
    // The other body's speed as it ran in: relativeVelocity is ours minus theirs before the step.
    Vector3 own;
    if (Rigidbody* mine = GetComponent<Rigidbody>()) own = mine->velocity;
    // The impact may already have slowed the other body, so the larger of two readings counts. For
    // a soldier at rest hit at 5 m/s, relativeVelocity is 5 the opposite way and the difference
    // gives 5, even if the body's velocity now reads 0.5.
    float speed = std::max((own - collision.relativeVelocity).magnitude(),
                           collision.rigidbody->velocity.magnitude());
    if (speed <= kHitSpeed) return;

    Ads::Banner(AdPlacement::OnFailure);
    Ads::Banner(AdPlacement::OnFailure);
    if (Animator* a = anim.get()) a->SetTrigger("Death");
    // With both flags down FixedUpdate neither takes another route step nor starts a new patrol.
    MoveToSpecialPoint = false;
    Patrol = false;
    GameObject* panel = FailPanel.get();
    if (!panel) {
        Debug::LogWarning("testSoldier: FailPanel not set");
        return;
    }
    panel->SetActive(true);
    Transform* objective = panel->transform().Find("Objective");
    Text* label = objective ? objective->gameObject().GetComponent<Text>() : nullptr;
    if (label)
        label->SetText("You killed a soldier");
    else
        Debug::LogWarning("testSoldier: FailPanel has no \"Objective\" text");
}

void testSoldier::WalkToPoint() {
    transform().SetPosition(transform().position() + Vector3::forward() * kStep);
    if (Transform* p = MoveToPoint.get()) Face(p->position());
}

void testSoldier2::Awake() {
    navAgent = GetComponent<NavMeshAgent>();
}
// Taken again at each enabling, so an agent added while the soldier was switched off is picked up.
void testSoldier2::OnEnable() {
    navAgent = GetComponent<NavMeshAgent>();
}

void testSoldier2::WalkToPoint(Transform* location) {
    NavMeshAgent* agent = navAgent.get();
    if (!agent || !location) {
        Debug::LogWarning(agent ? "testSoldier2: no location" : "testSoldier2: no NavMeshAgent");
        return;
    }
    // Just the position at this moment is passed on, so if the location moves later, this has to
    // be called again.
    agent->SetDestination(location->position());
}

// The form registered as an operation, taking an object instead of a transform; a null object ends
// in the warning of WalkToPoint.
void testSoldier2::WalkToPointOp(GameObject* location) {
    WalkToPoint(location ? &location->transform() : nullptr);
}

CONVOY_COMPONENT(testSoldier) {
    t.field("anim", &testSoldier::anim, "the soldier's own animator, taken when created");
    t.field("Patrol", &testSoldier::Patrol, "walk the WayPoints");
    t.field("FailPanel", &testSoldier::FailPanel,
            "the level-failed panel (child \"Objective\" holds the text)");
    t.field("walk", &testSoldier::walk, "request: walk animation on (cleared when taken)");
    t.field("stand", &testSoldier::stand, "request: walk animation off (cleared when taken)");
    t.field("canWalk", &testSoldier::canWalk,
            "set by every delayed \"Walk\" switch; a patrol waits for it");
    t.field("MoveToSpecialPoint", &testSoldier::MoveToSpecialPoint,
            "walk to MoveToPoint and on along its route");
    t.field("Pause", &testSoldier::Pause, "while set the soldier does nothing");
    t.field("IsFiring", &testSoldier::IsFiring, "keep the \"Attacking\" animation on");
    t.field("IsPatroling", &testSoldier::IsPatroling,
            "a patrol is running or has ended at its last point");
    t.field("WayPoints", &testSoldier::WayPoints, "patrol points in order");
    t.field("Role", &testSoldier::Role, "\"Passenger\" for a boarding passenger");
    t.field("MoveToPoint", &testSoldier::MoveToPoint,
            "current walk target (carries an AdvanceWayPoints)");
    t.field("BusStop", &testSoldier::BusStop,
            "the stop (OrvoPickAndDrop) whose Passengers count this passenger belongs to");
    t.op("WalkToPoint", &testSoldier::WalkToPoint, "walks one step toward MoveToPoint");
    t.op("PatrolPoints", &testSoldier::PatrolPoints, "walks the patrol points in order");
}

CONVOY_COMPONENT(testSoldier2) {
    t.field("navAgent", &testSoldier2::navAgent,
            "the soldier's navigation agent, taken when created and enabled");
    t.op("WalkToPoint", &testSoldier2::WalkToPointOp, "walks the navigation agent to MoveToPoint");
}

}  // namespace convoy
