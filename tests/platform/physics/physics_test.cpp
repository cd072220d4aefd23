#include "platform/physics/physics.h"

#include <gtest/gtest.h>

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
        float speed;   // the other side's rigid body speed at the time, -1 without one
        float relative = 0;
    };
    std::vector<Entry> log;
    int step = 0;
    void FixedUpdate() override { ++step; }
    void Note(const char* what, Collider& c, float rel = 0) {
        Rigidbody* rb = c.attachedRigidbody();
        log.push_back({what, c.gameObject().name, step, rb ? rb->velocity.magnitude() : -1.0f, rel});
    }
    void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Note("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Note("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", *c.collider, c.relativeVelocity.magnitude()); }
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

}  // namespace
}  // namespace convoy
