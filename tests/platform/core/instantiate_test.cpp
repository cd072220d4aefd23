// Prefab instances in scene files and Instantiate: overrides merge into the prefab, copies are
// deep, references inside the copied tree follow the copy, references outside stay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"

namespace convoy {
namespace {

// A record nested in a component's list. Its reference must be found and remapped on copy just
// like one held directly by the component.
struct TestSlot {
    ObjectRef where;
    float weight = 0;
    static void Describe(StructBuilder<TestSlot>& t) {
        t.field("where", &TestSlot::where, "an object");
        t.field("weight", &TestSlot::weight, "how much it counts");
    }
};

// Holds one field for each kind of value a copy must handle: object and component references,
// plain values, lists, nested records and callbacks. The awakes and enables counters are not
// registered below; they count the hooks run on this very instance.
struct TestLinker : Behaviour {
    ObjectRef lid;
    Ref<TestLinker> lidLinker;
    ObjectRef self;
    ObjectRef outside;
    int count = 0;
    std::vector<std::string> labels;
    std::vector<TestSlot> slots;
    CallbackList onHit;
    int awakes = 0;
    int enables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    // A zero argument counts as one, so a call that passes 0 still leaves a visible change.
    void Bump(int by) { count += by == 0 ? 1 : by; }
};
// Registration makes the fields reachable by name from scene and prefab data. Bump is registered
// as an operation so that entries in onHit can call it.
CONVOY_COMPONENT(TestLinker) {
    t.field("lid", &TestLinker::lid, "an object inside the prefab");
    t.field("lidLinker", &TestLinker::lidLinker, "a component inside the prefab");
    t.field("self", &TestLinker::self, "the holder");
    t.field("outside", &TestLinker::outside, "an object outside the prefab");
    t.field("count", &TestLinker::count, "a number");
    t.field("labels", &TestLinker::labels, "some texts");
    t.field("slots", &TestLinker::slots, "nested records with references");
    t.field("onHit", &TestLinker::onHit, "calls");
    t.op("Bump", &TestLinker::Bump);
}

GameObject* Child(GameObject* go, const char* path) {
    Transform* t = go->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}
TestLinker* Linker(GameObject* go) {
    return go ? go->GetComponent<TestLinker>() : nullptr;
}

class Instances : public ::testing::Test {
  protected:
    Engine engine;
    GameObject* depot = nullptr;
    GameObject* crate = nullptr;
    void SetUp() override {
        Assets::SetRoots({test::Fixture("assets")});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(test::Fixture("instantiate.json"), &error))
            << error;
        depot = GameObject::Find("Depot");
        crate = GameObject::Find("Crate1");
        ASSERT_NE(depot, nullptr);
        ASSERT_NE(crate, nullptr);
    }
    void TearDown() override { Assets::SetRoots({}); }
};

// Checks the loaded instance before any copying. The other tests build on these values, such as
// the count of 3 on the root and 8 on Lid.
TEST_F(Instances, PrefabInstanceMergesItsOverrides) {
    EXPECT_EQ(crate->tag, "Crate");  // from the prefab
    EXPECT_EQ(crate->transform().position(), Vector3(5, 0, 0));
    TestLinker* root = Linker(crate);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(crate->GetComponents<TestLinker>().size(), 1u);  // merged, not added
    EXPECT_EQ(root->count, 3);
    EXPECT_THAT(root->labels, ::testing::ElementsAre("a", "b"));
    EXPECT_TRUE(root->outside == depot);
    EXPECT_TRUE(root->self == crate);

    GameObject* lid = Child(crate, "Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(crate->transform().childCount(), 3);  // Lid, Side, and the added Extra
    EXPECT_EQ(lid->transform().localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(Linker(lid)->count, 8);
    EXPECT_FALSE(Linker(lid)->enabled());
    // A path that starts with the prefab root's own name still means the root after renaming.
    EXPECT_TRUE(Linker(lid)->self == crate);
    EXPECT_TRUE(root->lid == lid);
    EXPECT_TRUE(root->lidLinker == Linker(lid));
    GameObject* side = Child(crate, "Side");
    // Both Side and Lid have a self field, yet each points where its own data says: Side at
    // itself, Lid at the root.
    EXPECT_TRUE(Linker(side)->self == side);
    EXPECT_TRUE(Linker(side)->lid == lid);
    ASSERT_NE(Child(crate, "Extra"), nullptr);
    EXPECT_EQ(Child(crate, "Extra")->tag, "Finish");
    EXPECT_FALSE(Child(crate, "Lid/Handle")->activeSelf());
}

TEST_F(Instances, CopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    GameObject* copy = Instantiate(crate);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, crate);
    GameObject* lid = Child(copy, "Lid");
    GameObject* side = Child(copy, "Side");
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(side, nullptr);
    EXPECT_NE(lid, Child(crate, "Lid"));

    // Compares by id so that object and component references fit in one table; the text names the
    // failing row.
    struct RefCase {
        const char* what;
        ObjectId got;
        ObjectId want;
    };
    TestLinker* c = Linker(copy);
    // References into the crate's tree must now name the counterpart in the copy, whether they sit
    // in a field, a nested record or a callback target. The rows marked kept point at Depot,
    // outside the tree, and must not change.
    const RefCase cases[] = {
        {"lid", c->lid.id(), lid->id()},
        {"lidLinker", c->lidLinker.id(), Linker(lid)->id()},
        {"self", c->self.id(), copy->id()},
        {"outside (kept)", c->outside.id(), depot->id()},
        {"slots/0/where", c->slots.at(0).where.id(), lid->id()},
        {"slots/1/where (kept)", c->slots.at(1).where.id(), depot->id()},
        {"onHit/0/target", c->onHit.entries.at(0).target.id(), lid->id()},
        {"onHit/1/target (kept)", c->onHit.entries.at(1).target.id(), depot->id()},
        {"Lid self", Linker(lid)->self.id(), copy->id()},
        {"Side self", Linker(side)->self.id(), side->id()},
        {"Side lid", Linker(side)->lid.id(), lid->id()},
    };
    for (const RefCase& rc : cases) EXPECT_TRUE(rc.got == rc.want) << rc.what;

    // Plain values are copied, and the copy is its own.
    EXPECT_EQ(c->count, 3);
    EXPECT_FLOAT_EQ(c->slots.at(0).weight, 2);
    // Growing the copy's list must leave the crate's two labels alone, which would fail if the two
    // shared storage.
    c->labels.push_back("copy only");
    EXPECT_EQ(Linker(crate)->labels.size(), 2u);
    EXPECT_EQ(copy->tag, "Crate");
    EXPECT_EQ(copy->transform().position(), Vector3(5, 0, 0));
    EXPECT_FALSE(Child(copy, "Lid/Handle")->activeSelf());
    EXPECT_FALSE(Linker(lid)->enabled());

    // The copy is live at once: awake, and enabled where its original is.
    EXPECT_EQ(c->awakes, 1);
    // A counter carried over from the original would read 2 here. Lid's linker is disabled, so it
    // awakes but its enable count stays 0.
    EXPECT_EQ(c->enables, 1);
    EXPECT_EQ(Linker(lid)->awakes, 1);
    EXPECT_EQ(Linker(lid)->enables, 0);

    // Its calls go to the copy's Lid and to the same Depot.
    c->onHit.Invoke();
    // Lid goes from 8 to 9 in the copy while the crate's own Lid stays at 8, so the remapped
    // target is really the one called.
    EXPECT_EQ(Linker(lid)->count, 9);
    EXPECT_EQ(Linker(Child(crate, "Lid"))->count, 8);
    EXPECT_EQ(Linker(depot)->count, 10);
}

TEST_F(Instances, CopyOfATemplateIsPlacedAndTheTemplateStaysOutOfTheScene) {
    std::string error;
    GameObject* tmpl = Prefabs::Get("TestCrate", &error);
    ASSERT_NE(tmpl, nullptr) << error;
    EXPECT_FALSE(tmpl->isLive());
    EXPECT_EQ(GameObject::Find("Crate"), nullptr);
    EXPECT_EQ(Linker(tmpl)->awakes, 0);

    GameObject* copy =
        Instantiate(tmpl, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), &depot->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isLive());
    EXPECT_FALSE(copy->isAsset());
    EXPECT_EQ(copy->transform().parent(), &depot->transform());
    EXPECT_NEAR(copy->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(copy->transform().position().z, 3, 1e-5);
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90, 1e-3);
    // The child keeps its local pose under the new root.
    Vector3 lidWorld = Child(copy, "Lid")->transform().position();
    EXPECT_NEAR(lidWorld.y, 3, 1e-5);
    EXPECT_TRUE(Linker(copy)->lid == Child(copy, "Lid"));
    EXPECT_EQ(GameObject::Find("Depot/Crate"), copy);
    EXPECT_EQ(Linker(copy)->awakes, 1);

    // Another copy of the same template is another object.
    GameObject* second = Instantiate(tmpl);
    EXPECT_NE(second, copy);
    EXPECT_TRUE(Linker(second)->lid == Child(second, "Lid"));
    EXPECT_EQ(Prefabs::Get("TestCrate"), tmpl);
}

TEST_F(Instances, CopyJoinsTheFrameLoopFromTheNextFrame) {
    engine.Frame(0.02);
    GameObject* copy = Instantiate(crate);
    // The reference is what the test may ask after the destruction; the raw pointer must not be
    // used once the frame has ended.
    ObjectRef ref = copy;
    Destroy(copy);
    // Destroy takes effect at the end of a frame, so the reference turns false only after this
    // call.
    engine.Frame(0.02);
    EXPECT_FALSE(ref);
    // Null in gives null out, with no object made.
    EXPECT_EQ(Instantiate(nullptr), nullptr);
}

}  // namespace
}  // namespace convoy

namespace convoy {
namespace {

// The kept list of a kind of component: copies made after a look are found by the next one,
// inactive holders count, one of another kind joining or a component going leaves no stale
// pointer behind.
TEST(SceneComponentsList, FollowsWhatJoinsAndLeavesTheWorld) {
    Engine engine;
    GameObject* a = GameObject::Create("A");
    a->AddComponent<TestLinker>();
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<TestLinker>();
    off->SetActive(false);
    SceneComponents<TestLinker> linkers;
    ASSERT_EQ(linkers.Get().size(), 2u) << "inactive holders count";
    GameObject* copy = Instantiate(a);
    EXPECT_EQ(linkers.Get().size(), 3u) << "a copy made since the last look";
    GameObject::Create("Plain");
    EXPECT_EQ(linkers.Get().size(), 3u) << "an object without one";
    Destroy(copy->GetComponent<TestLinker>());
    engine.Frame(0.02);
    int live = 0;
    for (const Ref<TestLinker>& l : linkers.Get()) live += l.get() != nullptr;
    EXPECT_EQ(live, 2) << "the destroyed one reads null";
    Engine other;  // another engine (now the current one): its own, empty world
    EXPECT_TRUE(linkers.Get().empty());
}

// An engine made where the last one was freed, whose world counts the same joins, is still
// another world: the list is walked again, and finds its components, not the freed ones.
TEST(SceneComponentsList, AnEngineInTheFreedOnesPlaceIsAnotherWorld) {
    SceneComponents<TestLinker> linkers;
    alignas(Engine) unsigned char place[sizeof(Engine)];
    for (int round = 0; round < 2; ++round) {
        auto* engine = new (place) Engine;
        GameObject* a = GameObject::Create("A");
        a->AddComponent<TestLinker>();
        ASSERT_EQ(linkers.Get().size(), 1u);
        EXPECT_EQ(linkers.Get().front().get(), a->GetComponent<TestLinker>()) << "round " << round;
        engine->~Engine();
    }
}

}  // namespace
}  // namespace convoy
