#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {
namespace {

// Records every trigger and collision callback it gets, with the fixed step it came in.
class Recorder : public Behaviour {
  public:
    struct Entry {
        std::string what;
        std::string other;
        int step;
        float speed;  // the other side's rigid body speed at the time, -1 without one
        float relative = 0;
    };
    std::vector<Entry> log;
    int step = 0;
    void FixedUpdate() override { ++step; }
    void Note(const char* what, Collider& c, float rel = 0) {
        Rigidbody* rb = c.attachedRigidbody();
        log.push_back(
            {what, c.gameObject().name, step, rb ? rb->velocity.magnitude() : -1.0f, rel});
    }
    void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Note("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Note("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", *c.collider, c.relativeVelocity.magnitude());
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& e : log) n += e.what == what;
        return n;
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    Engine engine;
    static constexpr double kStep = 0.02;

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
    GameObject* Ground() {
        GameObject* g = GameObject::Create("Ground");
        g->AddComponent<MeshCollider>();
        return g;
    }
    GameObject* Box(const char* name, Vector3 pos, Vector3 size, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return go;
    }
    Rigidbody* Body(GameObject* go, float mass = 1000) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
};

TEST_F(PhysicsTest, BodyRestingInTriggerGetsStayEveryStepEvenAsleep) {
    Ground();
    GameObject* zone = Box("Zone", {0, 1, 0}, {6, 2, 10}, true);
    auto* rec = zone->AddComponent<Recorder>();
    GameObject* truck = Box("Truck", {0, 0.75f, 0}, {2, 1.5f, 5}, false);
    Rigidbody* rb = Body(truck);
    Steps(300);  // 6 s: long enough to fall asleep
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    EXPECT_EQ(rec->Count("TriggerExit"), 0);
    // One stay per fixed step from the step after the enter on.
    int firstStay = -1, stays = 0;
    for (auto& e : rec->log)
        if (e.what == "TriggerStay") {
            if (firstStay < 0) firstStay = e.step;
            EXPECT_EQ(e.step, firstStay + stays) << "a step without a stay";
            ++stays;
        }
    EXPECT_EQ(stays, rec->step - firstStay + 1);
    EXPECT_GT(stays, 250);
}

// A body that crosses a trigger: fast all the way through, or slowing (by drag) to a stop inside.
TEST_F(PhysicsTest, StayReportsTheSpeedOfThatStep) {
    struct Case {
        const char* name;
        float drag;
        bool stopsInside;
    };
    for (Case c : {Case{"rolling through", 0.0f, false}, Case{"slowing inside", 1.2f, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* zone = Box("Zone", {0, 0, 10}, {6, 4, 10}, true);
        auto* rec = zone->AddComponent<Recorder>();
        GameObject* ball = GameObject::Create("Ball");
        ball->transform().SetPosition({0, 0, 0});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        Rigidbody* rb = Body(ball, 100);
        rb->useGravity = false;
        rb->drag = c.drag;
        rb->velocity = {0, 0, c.stopsInside ? 9.0f : 6.0f};
        std::vector<float> speedAfterStep;  // the body's speed at the end of each step
        for (int i = 0; i < 200; ++i) {
            Steps(1);
            speedAfterStep.push_back(rb->velocity.magnitude());
        }
        ASSERT_EQ(rec->Count("TriggerEnter"), 1);
        EXPECT_EQ(rec->Count("TriggerExit"), c.stopsInside ? 0 : 1);
        int firstSlow = -1;
        for (auto& e : rec->log) {
            if (e.what != "TriggerStay") continue;
            // The recorder counts steps from 1; the stay of step n sees that step's speed.
            EXPECT_FLOAT_EQ(e.speed, speedAfterStep[size_t(e.step - 1)]) << "step " << e.step;
            if (firstSlow < 0 && e.speed <= 1.0f) firstSlow = e.step;
        }
        if (c.stopsInside) {
            ASSERT_GT(firstSlow, 0);
            EXPECT_GT(speedAfterStep[size_t(firstSlow - 2)],
                      1.0f);  // still above 1 m/s the step before
        } else {
            EXPECT_EQ(firstSlow, -1);
        }
        Destroy(zone);
        Destroy(ball);
        Steps(1);
    }
}

TEST_F(PhysicsTest, FrozenAxesHoldTheirPart) {
    struct Case {
        RigidbodyConstraints frozen;
        bool xMoves, yMoves, turns;
    };
    for (Case c : {Case{RigidbodyConstraints::FreezeAll, false, false, false},
                   Case{RigidbodyConstraints::FreezePositionY, true, false, true},
                   Case{RigidbodyConstraints::FreezeRotation, true, true, false}}) {
        SCOPED_TRACE(int(c.frozen));
        GameObject* go = Box("Crate", {0, 20, 0}, {1, 1, 1}, false);
        Rigidbody* rb = Body(go, 10);
        rb->constraints = c.frozen;
        Steps(1);
        Vector3 p0 = go->transform().position();
        Quaternion q0 = go->transform().rotation();
        for (int i = 0; i < 30; ++i) {
            rb->AddForce({500, 0, 0});
            rb->AddTorque({0, 50, 0});
            Steps(1);
        }
        Vector3 p = go->transform().position();
        EXPECT_EQ(std::fabs(p.x - p0.x) > 0.5f, c.xMoves) << p.x;
        EXPECT_EQ(std::fabs(p.y - p0.y) > 0.5f, c.yMoves) << p.y;
        EXPECT_EQ(Quaternion::Angle(q0, go->transform().rotation()) > 5.0f, c.turns);
        Destroy(go);
        Steps(1);
    }
}

TEST_F(PhysicsTest, MassSetAtRunTimeChangesTheResponseToForce) {
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1}, false);
    GameObject* b = Box("B", {5, 0, 0}, {1, 1, 1}, false);
    Rigidbody* ra = Body(a, 10);
    Rigidbody* rbB = Body(b, 10);
    ra->useGravity = rbB->useGravity = false;
    Steps(1);
    rbB->mass = 40;
    Steps(1);
    for (Rigidbody* r : {ra, rbB}) r->AddForce({100, 0, 0});
    Steps(1);
    EXPECT_NEAR(ra->velocity.x, 100.0f / 10 * 0.02f, 1e-3f);
    EXPECT_NEAR(rbB->velocity.x, 100.0f / 40 * 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesButMoveAndPush) {
    Ground();
    GameObject* pusher = Box("Pusher", {0, 1, 0}, {1, 2, 1}, false);
    Rigidbody* k = Body(pusher, 50);
    k->isKinematic = true;
    GameObject* crate = Box("Crate", {1.6f, 0.5f, 0}, {1, 1, 1}, false);
    Body(crate, 20);
    auto* pusherLog = pusher->AddComponent<Recorder>();
    auto* crateLog = crate->AddComponent<Recorder>();
    Steps(5);
    for (int i = 0; i < 20; ++i) {
        k->AddForce({0, 1e6f, 0});
        k->AddForce({0, 100, 0}, ForceMode::VelocityChange);
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().y, 1.0f, 1e-4f);  // neither forces nor gravity
    // Moved by MovePosition it reaches the pose in a step, and shoves the crate aside.
    for (int i = 1; i <= 30; ++i) {
        k->MovePosition({0.05f * float(i), 1, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.5f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 2.4f);
    // The shove is a collision on both sides, although the solver leaves a gap by the end of
    // each step.
    auto count = [](const Recorder* r, const std::string& what, const std::string& other) {
        return std::count_if(r->log.begin(), r->log.end(),
                             [&](auto& e) { return e.what == what && e.other == other; });
    };
    EXPECT_EQ(count(pusherLog, "CollisionEnter", "Crate"), 1);
    EXPECT_EQ(count(crateLog, "CollisionEnter", "Pusher"), 1);
    EXPECT_GT(count(crateLog, "CollisionStay", "Pusher"), 5);
}

// A kinematic body reports the velocity it moved with in the step, however it was moved, and
// rest again in the first step it is not moved.
TEST_F(PhysicsTest, KinematicBodiesReportTheVelocityTheyMoveWith) {
    enum How { ByTransform, ByMovePosition, TurnedByTransform, MovedAroundAQuery };
    struct Case {
        How how;
        Vector3 velocity;
        float spinY;
    };
    const float degPerStep = 2.0f;
    const float spin = degPerStep * 3.14159265f / 180.0f / float(kStep);
    for (Case c :
         {Case{ByTransform, {5, 0, 0}, 0}, Case{ByMovePosition, {0, 0, -2.5f}, 0},
          Case{TurnedByTransform, {0, 0, 0}, spin}, Case{MovedAroundAQuery, {10, 0, 0}, 0}}) {
        SCOPED_TRACE(int(c.how));
        GameObject* go = Box("Mover", {0, 1, 0}, {1, 1, 1}, false);
        Rigidbody* rb = Body(go, 5);
        rb->isKinematic = true;
        Steps(2);
        for (int i = 1; i <= 10; ++i) {
            Transform& t = go->transform();
            if (c.how == ByTransform) t.SetPosition(t.position() + Vector3{0.1f, 0, 0});
            if (c.how == ByMovePosition) rb->MovePosition(t.position() + Vector3{0, 0, -0.05f});
            if (c.how == TurnedByTransform)
                t.SetRotation(Quaternion::Euler(0, degPerStep * float(i), 0));
            if (c.how == MovedAroundAQuery) {
                t.SetPosition(t.position() + Vector3{0.1f, 0, 0});
                Physics::Raycast({0, 50, 0}, {0, -1, 0},
                                 100);  // syncs the world between the two moves
                t.SetPosition(t.position() + Vector3{0.1f, 0, 0});
            }
            Steps(1);
            EXPECT_NEAR((rb->velocity - c.velocity).magnitude(), 0.0f, 1e-3f) << "step " << i;
            EXPECT_NEAR(rb->angularVelocity.y, c.spinY, 1e-3f) << "step " << i;
        }
        if (c.how == ByMovePosition) {
            EXPECT_NEAR(go->transform().position().z, -0.5f, 1e-4f);
        }
        Steps(1);
        EXPECT_EQ(rb->velocity, Vector3::zero());
        EXPECT_EQ(rb->angularVelocity, Vector3::zero());
        Destroy(go);
        Steps(1);
    }
}

TEST_F(PhysicsTest, ACrateLandsOnAKinematicPlatformAtRest) {
    GameObject* platform = Box("Platform", {0, 1, 0}, {2, 0.5f, 2}, false);
    Body(platform)->isKinematic = true;
    GameObject* crate = Box("Crate", {0.2f, 3, 0.1f}, {0.5f, 0.5f, 0.5f}, false);
    auto* rec = crate->AddComponent<Recorder>();
    Body(crate, 20);
    Steps(100);
    EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.03f);  // on top: 1 + 0.25 + 0.25
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
}

TEST_F(PhysicsTest, SwitchingKinematicOffAndOnAtRunTime) {
    Ground();
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1}, false);
    Rigidbody* rb = Body(crate, 20);
    rb->isKinematic = true;
    Steps(20);
    EXPECT_NEAR(crate->transform().position().y, 5.0f, 1e-4f);  // held up
    rb->isKinematic = false;
    Steps(15);
    float fallen = crate->transform().position().y;
    EXPECT_NEAR(fallen, 5.0f - 0.5f * 9.81f * 0.3f * 0.3f,
                0.1f);  // gravity takes it from the next step
    EXPECT_NEAR(rb->velocity.y, -9.81f * 0.3f, 0.15f);
    rb->isKinematic = true;
    Steps(20);
    EXPECT_NEAR(crate->transform().position().y, fallen, 1e-4f);  // held again where it was
    EXPECT_NEAR(rb->velocity.y, 0.0f, 1e-4f);
    // Moved by its transform while kinematic, it still shoves a dynamic body.
    GameObject* other = Box("Other", {1.6f, 0.5f, 0}, {1, 1, 1}, false);
    Body(other, 20);
    crate->transform().SetPosition({0, 0.5f, 0});
    Steps(5);
    for (int i = 1; i <= 30; ++i) {
        crate->transform().SetPosition({0.05f * float(i), 0.5f, 0});
        Steps(1);
    }
    EXPECT_GT(other->transform().position().x, 2.4f);
}

TEST_F(PhysicsTest, SwitchingToTriggerAndBackChangesWhatCollidesFromTheNextStep) {
    Ground();
    GameObject* shelf = Box("Shelf", {0, 5, 0}, {4, 0.5f, 4}, false);
    auto* rec = shelf->AddComponent<Recorder>();
    GameObject* crate = Box("Crate", {0, 5.76f, 0}, {1, 1, 1}, false);
    Body(crate, 10);
    Steps(60);
    EXPECT_NEAR(crate->transform().position().y, 5.75f, 0.05f);  // resting on the shelf
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
    rec->log.clear();
    shelf->GetComponent<BoxCollider>()->isTrigger = true;
    Steps(1);
    // That step: the collision ends and the crate is inside the trigger.
    EXPECT_EQ(rec->Count("CollisionExit"), 1);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    Steps(100);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);  // fell through to the ground
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
    shelf->GetComponent<BoxCollider>()->isTrigger = false;
    GameObject* second = Box("Second", {0, 7, 0}, {1, 1, 1}, false);
    Body(second, 10);
    rec->log.clear();
    Steps(100);
    EXPECT_NEAR(second->transform().position().y, 5.75f, 0.05f);  // solid again
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
    EXPECT_EQ(rec->Count("TriggerEnter"), 0);
}

TEST_F(PhysicsTest, CollisionEnterReportsTheImpactSpeedToBothSides) {
    struct Case {
        float height;
    };
    for (Case c : {Case{1.0f}, Case{5.0f}, Case{12.0f}}) {
        SCOPED_TRACE(c.height);
        GameObject* ground = Ground();
        auto* groundRec = ground->AddComponent<Recorder>();
        GameObject* crate = Box("Crate", {0, 0.5f + c.height, 0}, {1, 1, 1}, false);
        auto* crateRec = crate->AddComponent<Recorder>();
        Body(crate, 10);
        Steps(200);
        ASSERT_EQ(groundRec->Count("CollisionEnter"), 1);
        ASSERT_EQ(crateRec->Count("CollisionEnter"), 1);
        float expected = std::sqrt(2 * 9.81f * c.height);
        for (auto* r : {groundRec, crateRec}) {
            for (auto& e : r->log) {
                if (e.what == "CollisionEnter") {
                    EXPECT_NEAR(e.relative, expected, expected * 0.06f + 0.1f);
                }
            }
        }
        EXPECT_EQ(crateRec->log.front().other, "Ground");
        EXPECT_EQ(groundRec->log.front().other, "Crate");
        Destroy(ground);
        Destroy(crate);
        Steps(1);
    }
}

// Leaving the world while overlapping: the other side is told, the way it left decides who else.
TEST_F(PhysicsTest, LeavingWhileInsideATrigger) {
    enum How { Deactivate, DisableCollider, DestroyIt };
    struct Case {
        How how;
        int zoneExits;
    };
    for (Case c : {Case{Deactivate, 1}, Case{DisableCollider, 1}, Case{DestroyIt, 0}}) {
        SCOPED_TRACE(int(c.how));
        Ground();
        GameObject* zone = Box("Zone", {0, 1, 0}, {6, 2, 6}, true);
        auto* zoneRec = zone->AddComponent<Recorder>();
        GameObject* truck = Box("Truck", {0, 0.75f, 0}, {2, 1.5f, 3}, false);
        Body(truck);
        Steps(20);
        ASSERT_EQ(zoneRec->Count("TriggerEnter"), 1);
        if (c.how == Deactivate) truck->SetActive(false);
        if (c.how == DisableCollider) truck->GetComponent<BoxCollider>()->SetEnabled(false);
        if (c.how == DestroyIt) Destroy(truck);
        Steps(5);
        EXPECT_EQ(zoneRec->Count("TriggerExit"), c.zoneExits);
        int staysAfter = 0;
        for (auto& e : zoneRec->log) staysAfter += e.what == "TriggerStay" && e.step > 21;
        EXPECT_EQ(staysAfter, 0);
        if (c.how != DestroyIt) {
            // Back in, it is a new overlap.
            if (c.how == Deactivate)
                truck->SetActive(true);
            else
                truck->GetComponent<BoxCollider>()->SetEnabled(true);
            Steps(2);
            EXPECT_EQ(zoneRec->Count("TriggerEnter"), 2);
        }
        for (GameObject* go : engine.RootObjects()) Destroy(go);
        Steps(1);
    }
}

TEST_F(PhysicsTest, ChildCollidersReportToTheirBodyToo) {
    Ground();
    GameObject* zone = Box("Zone", {0, 1, 0}, {6, 2, 10}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* truck = GameObject::Create("Truck");
    truck->transform().SetPosition({0, 0.1f, 0});
    auto* truckRec = truck->AddComponent<Recorder>();
    Rigidbody* rb = Body(truck);
    GameObject* body = GameObject::Create("Body Collider", &truck->transform());
    body->transform().SetLocalPosition({0, 0.75f, 0});
    body->AddComponent<BoxCollider>()->size = {2, 1.5f, 4};
    auto* bodyRec = body->AddComponent<Recorder>();
    Steps(30);
    EXPECT_EQ(body->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(zoneRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(zoneRec->log.front().other, "Body Collider");
    EXPECT_EQ(bodyRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(truckRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(truckRec->Count("CollisionEnter"), 1);  // landing on the ground
    EXPECT_NEAR(truck->transform().position().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ATriggerOnAMovingBodyGoesWithIt) {
    GameObject* zone = Box("Zone", {0, 0, 6}, {4, 4, 2}, true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    GameObject* cart = Box("Cart", {0, 0, 0}, {1, 1, 1}, false);
    Rigidbody* rb = Body(cart, 50);
    rb->useGravity = false;
    rb->velocity = {0, 0, 5};
    GameObject* sensor = GameObject::Create("Sensor", &cart->transform());
    auto* s = sensor->AddComponent<SphereCollider>();
    s->radius = 0.5f;
    s->isTrigger = true;
    Steps(56);  // 5.6 m on: the cart and its sensor reach 0.6 m into the zone
    ASSERT_GT(cart->transform().position().z, 5.2f);
    std::vector<std::string> seen;
    for (auto& e : zoneRec->log)
        if (e.what == "TriggerEnter") seen.push_back(e.other);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Cart", "Sensor"}));
    EXPECT_NEAR(s->bounds().center.z, cart->transform().position().z, 1e-4f);
}

// Kinematic shapes against turned triggers, just inside and just outside touching distance: spheres
// and boxes are measured by the physics world itself, a capsule by Bullet; all must agree.
TEST_F(PhysicsTest, KinematicShapesTouchTurnedTriggersAtTheirTrueEdges) {
    enum class Mover { Sphere, Box, Capsule, BoxTurnedOnArrival };
    enum class Zone { TurnedBox, Sphere };
    struct Case {
        Mover mover;
        Zone zone;
        float x;  // the mover's centre on the x axis; the zone sits at the origin
        bool touches;
    };
    // A 2 m box turned 45 degrees reaches sqrt(2) along x; the sphere zone has a 1 m radius.
    const float corner = std::sqrt(2.0f);
    const Case cases[] = {
        {Mover::Sphere, Zone::TurnedBox, corner + 0.45f, true},
        {Mover::Sphere, Zone::TurnedBox, corner + 0.55f, false},
        {Mover::Box, Zone::TurnedBox, corner + 0.45f, true},
        {Mover::Box, Zone::TurnedBox, corner + 0.55f, false},
        {Mover::Capsule, Zone::TurnedBox, corner + 0.45f, true},
        {Mover::Capsule, Zone::TurnedBox, corner + 0.55f, false},
        {Mover::Sphere, Zone::Sphere, 1.45f, true},
        {Mover::Sphere, Zone::Sphere, 1.55f, false},
        {Mover::Box, Zone::Sphere, 1.45f, true},
        {Mover::Box, Zone::Sphere, 1.55f, false},
        // A 1 m box turned 45 degrees as it arrives reaches sqrt(0.5) along x.
        {Mover::BoxTurnedOnArrival, Zone::Sphere, 1.66f, true},
        {Mover::BoxTurnedOnArrival, Zone::Sphere, 1.76f, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n));
        const float z = float(n++) * 20;  // each case far from the others
        GameObject* zone = GameObject::Create("Zone");
        zone->transform().SetPosition({0, 1, z});
        if (c.zone == Zone::TurnedBox) {
            zone->transform().SetRotation(Quaternion::Euler(0, 45, 0));
            auto* b = zone->AddComponent<BoxCollider>();
            b->size = {2, 2, 2};
            b->isTrigger = true;
        } else {
            auto* s = zone->AddComponent<SphereCollider>();
            s->radius = 1;
            s->isTrigger = true;
        }
        auto* rec = zone->AddComponent<Recorder>();
        GameObject* mover = GameObject::Create("Mover");
        mover->transform().SetPosition({c.x + 10, 1, z});
        if (c.mover == Mover::Sphere) {
            mover->AddComponent<SphereCollider>()->radius = 0.5f;
        } else if (c.mover == Mover::Box || c.mover == Mover::BoxTurnedOnArrival) {
            mover->AddComponent<BoxCollider>()->size = {1, 1, 1};
        } else {
            auto* cap = mover->AddComponent<CapsuleCollider>();
            cap->radius = 0.5f;
            cap->height = 2;
        }
        Body(mover)->isKinematic = true;
        Steps(2);
        mover->transform().SetPosition({c.x, 1, z});
        if (c.mover == Mover::BoxTurnedOnArrival)
            mover->transform().SetRotation(Quaternion::Euler(0, 45, 0));
        Steps(2);
        EXPECT_EQ(rec->Count("TriggerEnter"), c.touches ? 1 : 0);
        EXPECT_EQ(rec->Count("TriggerStay"), c.touches ? 1 : 0);
        mover->transform().SetPosition({c.x + 10, 1, z});
        Steps(2);
        EXPECT_EQ(rec->Count("TriggerExit"), c.touches ? 1 : 0);
    }
}

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidOnTheMaskedLayers) {
    Ground();
    Box("Trigger", {0, 1, 5}, {4, 2, 1}, true);
    GameObject* nearWall = Box("Near", {0, 1, 10}, {4, 2, 1}, false);
    nearWall->layer = 4;
    Box("Far", {0, 1, 20}, {4, 2, 1}, false);
    struct Case {
        int mask;
        bool triggers;
        const char* hit;
        float distance;
    };
    for (Case c : {Case{LayerMask::Everything, false, "Near", 9.5f},
                   Case{LayerMask::Everything, true, "Trigger", 4.5f},
                   Case{~(1 << 4), false, "Far", 19.5f}, Case{1 << 7, false, nullptr, 0}}) {
        RaycastHit hit;
        bool got = Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, c.mask, c.triggers);
        ASSERT_EQ(got, c.hit != nullptr) << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider->name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 5.0f));  // not as far as the first wall
    RaycastHit down;
    ASSERT_TRUE(Physics::Raycast({3, 4, 3}, {0, -1, 0}, 10, &down));
    EXPECT_EQ(down.collider->name(), "Ground");
    EXPECT_NEAR(down.distance, 4.0f, 1e-3f);
}

// Masked queries pick a body's colliders by each one's own layer, and triggers only when asked.
TEST_F(PhysicsTest, MaskedQueriesFindABodysCollidersByTheirOwnLayers) {
    GameObject* truck = GameObject::Create("Truck");
    truck->transform().SetPosition({0, 1, 10});
    Body(truck)->isKinematic = true;
    GameObject* cab = Box("Cab", {0, 0, -1}, {2, 2, 1}, false);
    GameObject* bed = Box("Bed", {0, 0, 1}, {2, 2, 1}, false);
    cab->transform().SetParent(&truck->transform(), false);
    bed->transform().SetParent(&truck->transform(), false);
    cab->layer = 3;
    bed->layer = 6;
    Box("Zone", {0, 1, 5}, {2, 2, 1}, true)->layer = 5;
    Steps(2);
    struct Case {
        int mask;
        bool triggers;
        const char* hit;
    };
    for (Case c : {Case{1 << 3, false, "Cab"}, Case{1 << 6, false, "Bed"},
                   Case{1 << 6 | 1 << 5, true, "Zone"}, Case{1 << 5, false, nullptr},
                   Case{1 << 9, true, nullptr}}) {
        RaycastHit hit;
        const bool got = Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, c.mask, c.triggers);
        ASSERT_EQ(got, c.hit != nullptr) << c.mask;
        if (got) {
            EXPECT_EQ(hit.collider->name(), c.hit) << c.mask;
        }
    }
    auto near = [](int mask) {
        std::vector<std::string> names;
        for (Collider* c : Physics::OverlapSphere({0, 1, 11}, 0.3f, mask, true))
            names.push_back(c->name());
        return names;
    };
    EXPECT_EQ(near(1 << 6), std::vector<std::string>{"Bed"});
    EXPECT_TRUE(near(1 << 3).empty());
}

// A ray cast from inside a vehicle's box past the vehicle: its own solids and the sensor riding
// on it are passed by, whatever else stands there is found as by Raycast.
TEST_F(PhysicsTest, RaycastPastABodyIgnoresOnlyThatBody) {
    Ground();
    GameObject* car = Box("Car", {0, 1, 0}, {2, 1, 4}, false);
    Rigidbody* body = Body(car);
    body->useGravity = false;
    body->isKinematic = true;
    GameObject* sensor = Box("Sensor", {0, 0, 4}, {2, 1, 4}, true);
    sensor->transform().SetParent(&car->transform(), false);
    Box("Wall", {0, 1, 12}, {4, 2, 1}, false);
    GameObject* other = Box("Other", {0, 1, -8}, {2, 1, 2}, false);
    Body(other)->isKinematic = true;
    Steps(2);
    struct Case {
        const Rigidbody* past;
        Vector3 from, dir;
        bool triggers;
        const char* hit;
    };
    const Vector3 inside{0, 1, 0}, behind{0, 1, -5};
    for (Case c :
         {Case{body, inside, {0, 0, 1}, false, "Wall"}, Case{body, inside, {0, 0, 1}, true, "Wall"},
          Case{nullptr, behind, {0, 0, 1}, false, "Car"},
          Case{body, behind, {0, 0, 1}, false, "Wall"}, Case{body, behind, {0, 0, 1}, true, "Wall"},
          Case{body, inside, {0, 0, -1}, false, "Other"},
          Case{body, inside, {0, -1, 0}, false, "Ground"}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::RaycastPast(c.past, c.from, c.dir, 50, &hit, LayerMask::Everything,
                                         c.triggers))
            << c.hit;
        EXPECT_EQ(hit.collider->name(), c.hit);
    }
    EXPECT_FALSE(Physics::RaycastPast(body, {0, 1, 0}, {0, 0, 1}, 5, nullptr));
}

// Kinematic walkers (kept in the broadphase's grid) are found by rays of every length and
// direction and by overlap queries exactly where a plain search over all of them finds them.
TEST_F(PhysicsTest, QueriesFindKinematicWalkersWhereverTheyStand) {
    uint32_t seed = 12345;
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    const float r = 0.4f;
    std::vector<Vector3> at;
    for (int i = 0; i < 60; ++i) {
        Vector3 p{next(-100, 100), next(0.5f, 3), next(-100, 100)};
        if (i < 6) p = {float(i) * 3, 1, 0};  // a row on the x axis, for axis-aligned rays
        // Just past multiples of 8 m (where a spatial grid may cut), for rays and queries that
        // pass just short of them.
        if (i >= 6 && i < 9) p = {float(i - 6) * 16 + 8.2f, 1, 40};
        GameObject* go = GameObject::Create("Walker" + std::to_string(i));
        go->transform().SetPosition(p);
        go->AddComponent<SphereCollider>()->radius = r;
        Body(go)->isKinematic = true;
        at.push_back(p);
    }
    Steps(1);
    auto nearest = [&](Vector3 o, Vector3 d, float maxDistance) {
        int best = -1;
        float bestT = maxDistance;
        for (size_t i = 0; i < at.size(); ++i) {
            Vector3 m = o - at[i];
            float b = Vector3::Dot(m, d), c = Vector3::Dot(m, m) - r * r;
            float disc = b * b - c;
            if (disc < 0) continue;
            float t = -b - std::sqrt(disc);
            if (t >= 0 && t <= bestT) {
                bestT = t;
                best = int(i);
            }
        }
        return std::make_pair(best, bestT);
    };
    struct Ray {
        Vector3 from, to;
    };
    std::vector<Ray> rays = {
        {{-5, 1, 0}, {40, 1, 0}},          // along the row
        {{40, 1, 0}, {-5, 1, 0}},          // and back
        {{6, 10, 0}, {6, -1, 0}},          // straight down onto one
        {{-120, 1, -120}, {120, 2, 120}},  // across the whole field
        {{7.85f, 1, 30}, {7.85f, 1, 50}},
        {{23.85f, 1, 50}, {23.85f, 1, 30}},        // grazing the ones
        {{39.85f, 1.2f, 30}, {39.85f, 1.2f, 45}},  // past 8 m lines
    };
    for (int i = 0; i < 40; ++i) {  // from beside a walker towards another, short and long
        Vector3 a = at[size_t(i) % at.size()], b = at[size_t(i * 7 + 3) % at.size()];
        Vector3 from = a + Vector3{next(-3, 3), next(-0.3f, 0.3f), next(-3, 3)};
        rays.push_back({from, b + Vector3{next(-0.2f, 0.2f), 0, next(-0.2f, 0.2f)}});
    }
    int hits = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE("ray " + std::to_string(i));
        Vector3 d = rays[i].to - rays[i].from;
        float len = d.magnitude();
        d = d * (1 / len);
        auto [want, t] = nearest(rays[i].from, d, len);
        RaycastHit hit;
        bool got = Physics::Raycast(rays[i].from, d, len, &hit);
        ASSERT_EQ(got, want >= 0);
        if (!got) continue;
        ++hits;
        EXPECT_EQ(hit.collider->name(), "Walker" + std::to_string(want));
        EXPECT_NEAR(hit.distance, t, 2e-3f + t * 1e-4f);  // Bullet's sphere test works in floats
    }
    EXPECT_GT(hits, 20);  // the rays do meet walkers
    for (int i = 0; i < 23; ++i) {
        Vector3 c = i >= 20  ? Vector3{float(i - 20) * 16 + 7.4f, 1, 40}
                    : i < 10 ? at[size_t(i)] + Vector3{next(-1, 1), 0, next(-1, 1)}
                             : Vector3{next(-100, 100), 1, next(-100, 100)};
        float radius = i >= 20 ? 0.5f : next(0.2f, 6);
        std::vector<std::string> want, got;
        for (size_t k = 0; k < at.size(); ++k)
            if ((at[k] - c).magnitude() <= radius + r - 1e-3f)
                want.push_back("Walker" + std::to_string(k));
        for (Collider* col : Physics::OverlapSphere(c, radius)) got.push_back(col->name());
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << "overlap " << i;
    }
}

TEST_F(PhysicsTest, IgnoredPairsPassThroughEachOther) {
    GameObject* ground = Ground();
    GameObject* a = Box("A", {0, 3, 0}, {1, 1, 1}, false);
    GameObject* b = Box("B", {5, 3, 0}, {1, 1, 1}, false);
    Body(a);
    Body(b);
    Physics::IgnoreCollision(*a->GetComponent<Collider>(), *ground->GetComponent<Collider>());
    EXPECT_TRUE(Physics::GetIgnoreCollision(*ground->GetComponent<Collider>(),
                                            *a->GetComponent<Collider>()));
    Steps(60);
    EXPECT_LT(a->transform().position().y, -2.0f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
}

// A collider on its body's own object takes a new scale of that object at the next step, for a
// dynamic body as for a kinematic one.
TEST_F(PhysicsTest, ScalingABodysObjectResizesItsCollider) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        const float z = kinematic ? 10.0f : 0.0f;
        GameObject* block = Box("Block", {0, 5, z}, {1, 1, 1}, false);
        Rigidbody* rb = Body(block);
        rb->useGravity = false;
        rb->isKinematic = kinematic;
        Steps(2);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({5, 5, z}, {-1, 0, 0}, 10, &hit));
        EXPECT_NEAR(hit.distance, 4.5f, 1e-2f);
        block->transform().SetLocalScale({3, 3, 3});
        Steps(1);
        ASSERT_TRUE(Physics::Raycast({5, 5, z}, {-1, 0, 0}, 10, &hit));
        EXPECT_NEAR(hit.distance, 3.5f, 1e-2f);
        EXPECT_EQ(hit.collider->name(), "Block");
    }
}

TEST_F(PhysicsTest, MovingAColliderByItsTransformMovesItAtTheNextStep) {
    Ground();
    GameObject* zone = Box("Zone", {20, 1, 0}, {4, 2, 4}, true);
    auto* rec = zone->AddComponent<Recorder>();
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, false);
    Body(crate);
    Steps(200);  // asleep on the ground by now
    ASSERT_EQ(rec->Count("TriggerEnter"), 0);
    zone->transform().SetPosition({0, 1, 0});
    Steps(1);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    // A body moved by its transform is placed there too.
    crate->transform().SetPosition({10, 0.5f, 0});
    Steps(1);
    EXPECT_EQ(rec->Count("TriggerExit"), 1);
    EXPECT_NEAR(crate->transform().position().x, 10, 0.01f);
}

// Hears one kind of callback only, like most game components: the world skips objects whose
// components cannot hear a callback, and must still reach one added while a pair touches.
class StayCounter : public Behaviour {
  public:
    int triggerStays = 0;
    int collisionStays = 0;
    void OnTriggerStay(Collider&) override { ++triggerStays; }
    void OnCollisionStay(const Collision&) override { ++collisionStays; }
};
class EnterCounter : public Behaviour {
  public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

TEST_F(PhysicsTest, StaysReachAListenerAddedWhileThePairTouches) {
    enum Where { OnZone, OnChildCollider, OnBodyObject, OnGround };
    for (Where where : {OnZone, OnChildCollider, OnBodyObject, OnGround}) {
        SCOPED_TRACE(int(where));
        GameObject* ground = Ground();
        GameObject* zone = Box("Zone", {0, 1, 0}, {6, 2, 6}, true);
        auto* zoneEnters = zone->AddComponent<EnterCounter>();
        // A kinematic cart whose collider is a child, in the zone; a crate resting on the ground.
        GameObject* cart = GameObject::Create("Cart");
        cart->transform().SetPosition({0, 1, 0});
        cart->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* child = GameObject::Create("Cart Collider", &cart->transform());
        child->AddComponent<SphereCollider>()->radius = 0.5f;
        GameObject* crate = Box("Crate", {10, 0.5f, 0}, {1, 1, 1}, false);
        Body(crate, 10);
        Steps(30);
        ASSERT_EQ(zoneEnters->enters, 1);
        GameObject* target = where == OnZone            ? zone
                             : where == OnChildCollider ? child
                             : where == OnBodyObject    ? cart
                                                        : ground;
        auto* stays = target->AddComponent<StayCounter>();
        Steps(4);
        if (where == OnGround) {
            EXPECT_EQ(stays->collisionStays, 4);
            EXPECT_EQ(stays->triggerStays, 0);
        } else {
            EXPECT_EQ(stays->triggerStays, 4);
            EXPECT_EQ(stays->collisionStays, 0);
        }
        stays->SetEnabled(false);
        Steps(2);
        EXPECT_EQ(stays->triggerStays + stays->collisionStays,
                  4);  // a disabled behaviour hears nothing
        for (GameObject* go : engine.RootObjects()) Destroy(go);
        Steps(1);
    }
}

TEST(HookMask, NamesTheCallbacksATypeOverrides) {
    EXPECT_EQ(
        HooksOf<StayCounter>() & (kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit |
                                  kHookCollisionEnter | kHookCollisionStay | kHookCollisionExit),
        kHookTriggerStay | kHookCollisionStay);
    EXPECT_EQ(HooksOf<EnterCounter>() & (kHookTriggerStay | kHookCollisionStay), 0u);
    EXPECT_NE(HooksOf<EnterCounter>() & kHookTriggerEnter, 0u);
}

// Colliders changed in one step are rebuilt in the order they joined the world, wherever the
// world finds the change (a static collider, or one riding a body): the new overlaps are told
// in that order too.
TEST_F(PhysicsTest, CollidersChangedTogetherRejoinInTheirJoiningOrder) {
    GameObject* cart =
        GameObject::Create("Cart");  // joins first: a kinematic body in both triggers
    cart->transform().SetPosition({0, 1, 0});
    cart->AddComponent<SphereCollider>()->radius = 0.5f;
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    auto* rec = cart->AddComponent<Recorder>();
    GameObject* zone = Box("Zone", {0, 1, 0}, {4, 4, 4}, true);  // a static trigger, joins second
    GameObject* carrier = GameObject::Create("Carrier");         // a body carrying the third
    carrier->transform().SetPosition({0, 1, 0});
    carrier->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* sensor = GameObject::Create("Sensor", &carrier->transform());
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->size = {3, 3, 3};
    sensorBox->isTrigger = true;
    Steps(2);
    ASSERT_EQ(rec->Count("TriggerEnter"), 2);
    rec->log.clear();
    // Both change in the same step; the world finds the sensor's change first (with its body).
    sensorBox->center = {0, 0.1f, 0};
    zone->GetComponent<BoxCollider>()->center = {0, 0.1f, 0};
    Steps(1);
    std::vector<std::string> enters;
    for (auto& e : rec->log)
        if (e.what == "TriggerEnter") enters.push_back(e.other);
    EXPECT_EQ(enters, (std::vector<std::string>{"Zone", "Sensor"}));
    EXPECT_EQ(rec->Count("TriggerExit"), 2);
}

// A static collider goes where its hierarchy takes it, however it is moved: by itself, by a
// parent or a grandparent, or by a parent it was put under after it joined the world.
TEST_F(PhysicsTest, StaticCollidersFollowEveryMoveOfTheirHierarchy) {
    enum class Move { Itself, Parent, Grandparent, NewParent };
    int lane = 0;
    for (Move move : {Move::Itself, Move::Parent, Move::Grandparent, Move::NewParent}) {
        SCOPED_TRACE(int(move));
        const float x = 50.0f * float(lane++);  // each case in a lane of its own
        GameObject* grand = GameObject::Create("Grand");
        grand->transform().SetPosition({x, 0, 0});
        GameObject* parent = GameObject::Create("Parent", &grand->transform());
        GameObject* zone = GameObject::Create("Zone", &parent->transform());
        zone->transform().SetLocalPosition({0, 1, 0});
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = {2, 2, 2};
        box->isTrigger = true;
        GameObject* other = GameObject::Create("Other");
        other->transform().SetPosition({x, 0, 0});
        GameObject* cart = GameObject::Create("Cart");  // 10 m from the zone
        cart->transform().SetPosition({x, 1, 10});
        cart->AddComponent<SphereCollider>()->radius = 0.5f;
        cart->AddComponent<Rigidbody>()->isKinematic = true;
        auto* rec = cart->AddComponent<Recorder>();
        Steps(2);
        if (move == Move::NewParent) {
            zone->transform().SetParent(&other->transform(), true);  // where it stands
            Steps(2);
        }
        ASSERT_EQ(rec->Count("TriggerEnter"), 0);
        const Vector3 to{x, 0, 10};
        switch (move) {
            case Move::Itself:
                zone->transform().SetPosition(to + Vector3(0, 1, 0));
                break;
            case Move::Parent:
                parent->transform().SetPosition(to);
                break;
            case Move::Grandparent:
                grand->transform().SetPosition(to);
                break;
            case Move::NewParent:
                other->transform().SetPosition(to);
                break;
        }
        Steps(2);
        EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    }
}

TEST_F(PhysicsTest, SameInputsGiveTheSameResults) {
    auto run = [] {
        Engine e;
        GameObject::Create("Ground")->AddComponent<MeshCollider>();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i) {
            GameObject* go = GameObject::Create("Crate");
            go->transform().SetPosition(
                {float(i % 3) * 0.6f, 1.0f + float(i) * 1.1f, float(i % 2) * 0.4f});
            go->transform().SetRotation(Quaternion::Euler(float(i) * 7, float(i) * 13, 0));
            go->AddComponent<BoxCollider>();
            bodies.push_back(go->AddComponent<Rigidbody>());
        }
        for (int i = 0; i < 150; ++i) e.Frame(0.02);
        std::vector<float> out;
        for (Rigidbody* rb : bodies) {
            Vector3 p = rb->position();
            out.insert(out.end(), {p.x, p.y, p.z, rb->rotation().y});
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

// Records of colliders and bodies that left the world are used again by the next to join: what
// joins is built from its own settings, whatever the record held before.
TEST_F(PhysicsTest, SwitchedOffAndOnOrReplacedCollidersTakeTheirOwnShape) {
    Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    auto* rec = GameObject::Find("Zone")->AddComponent<Recorder>();
    auto walker = [&](const char* name, float x) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({x, 1, 0});
        Body(go)->isKinematic = true;
        return go;
    };
    // A ball 0.2 m clear of the zone; off, grown to reach into it, on again.
    GameObject* ball = walker("Ball", 1.7f);
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    Steps(2);
    EXPECT_EQ(rec->Count("TriggerEnter"), 0);
    ball->SetActive(false);
    Steps(1);
    sphere->radius = 1.0f;
    ball->SetActive(true);
    Steps(2);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1);
    // Gone, and then a small box in its place (0.4 m clear): it takes the ball's records and
    // touches nothing.
    Destroy(ball);
    Steps(1);
    GameObject* crate = walker("Crate", 1.5f);
    crate->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
    Steps(2);
    EXPECT_EQ(rec->Count("TriggerEnter"), 1) << "the crate is clear of the zone";
    // Grown on the spot, it reaches in.
    crate->GetComponent<BoxCollider>()->size = {1.2f, 0.2f, 0.2f};
    Steps(2);
    EXPECT_EQ(rec->Count("TriggerEnter"), 2);
    ASSERT_FALSE(rec->log.empty());
    EXPECT_EQ(rec->log.back().other, "Crate");
}

}  // namespace
}  // namespace convoy
