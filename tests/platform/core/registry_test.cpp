// The registry as buttons, callback lists and scripts use it: operations by name with their
// argument, callback lists in order, fields by name.
#include "platform/core/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"

using ::testing::ElementsAre;

namespace convoy {
namespace {

// Operations of two test components write their object's name and argument into one shared vector,
// and the callback tests compare that vector with the exact sequence they expect. The fixture
// builds A, B and C, with C beneath B, and gives each both components. Two tests send entries
// through CallbackList::Invoke, while the third reads and writes fields and calls operations
// through Registry directly. The vector is a function static that outlives a test, so SetUp has to
// clear it before anything runs.
std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}

struct TestTarget : Behaviour {
    int total = 0;
    std::string said;
    void Hit() { Order().push_back(gameObject().name + ".Hit"); }
    void Add(int n) {
        total += n;
        Order().push_back(gameObject().name + ".Add " + std::to_string(n));
    }
    void Say(std::string s) { Order().push_back(gameObject().name + ".Say " + s); }
    void Place(GameObject* go) {
        Order().push_back(gameObject().name + ".Place " + (go ? go->name : "null"));
    }
    void Fail() { throw std::runtime_error("no luck"); }
};
CONVOY_COMPONENT(TestTarget) {
    t.field("total", &TestTarget::total, "sum of what was added");
    t.field("said", &TestTarget::said, "last words");
    t.op("Hit", &TestTarget::Hit);
    t.op("Add", &TestTarget::Add);
    t.op("Say", &TestTarget::Say);
    t.op("Place", &TestTarget::Place);
    t.op("Fail", &TestTarget::Fail);
}

// A second type with an operation of the same name, to show that "component" picks.
struct TestOtherTarget : Behaviour {
    void Hit() { Order().push_back(gameObject().name + ".OtherHit"); }
};
CONVOY_COMPONENT(TestOtherTarget) {
    t.op("Hit", &TestOtherTarget::Hit);
}

class Callbacks : public ::testing::Test {
  protected:
    Engine engine;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
    void SetUp() override {
        Order().clear();
        a = GameObject::Create("A");
        b = GameObject::Create("B");
        c = GameObject::Create("C", &b->transform());
        // TestOtherTarget goes on first on purpose: an entry that names no component takes the
        // first one with the operation. Swapping the two loops would turn the expected
        // "A.OtherHit" into "A.Hit".
        for (GameObject* go : {a, b, c}) go->AddComponent<TestOtherTarget>();
        for (GameObject* go : {a, b, c}) go->AddComponent<TestTarget>();
    }
};

TEST_F(Callbacks, InvokeRunsEntriesInOrderAndLogsAMissingTarget) {
    CallbackList list;
    list.Add(b, "Add", Data(2), "TestTarget");
    list.Add(a, "Hit", {}, "TestTarget");
    list.Add(c, "Say", Data("hi"));
    list.Add(a, "Hit");  // no component named: the first that has the operation
    CallbackEntry place;
    place.target = a;
    place.op = "Place";
    place.objectArg = c;
    list.entries.push_back(place);
    list.Invoke();
    EXPECT_THAT(Order(), ElementsAre("B.Add 2", "A.Hit", "C.Say hi", "A.OtherHit", "A.Place C"));

    // C goes (with its parent B): its entries are logged and skipped, the others still run.
    Order().clear();
    Destroy(b);
    // A frame passes before the second Invoke, so the list meets B and C already gone.
    engine.Frame(0.02);
    test::LogCapture log;
    list.Invoke();
    // The Place entry still runs because its target A is alive; only its argument C is gone, and
    // it arrives as null. A lost target skips an entry, a lost argument does not.
    EXPECT_THAT(Order(), ElementsAre("A.Hit", "A.OtherHit", "A.Place null"));
    EXPECT_EQ(log.Count({"warning", "Add", "no longer exists"}), 1) << log.All();
    EXPECT_EQ(log.Count({"warning", "Say", "no longer exists"}), 1) << log.All();
}

TEST_F(Callbacks, UnknownOperationsAndFailuresAreLoggedAndTheListGoesOn) {
    CallbackList list;
    list.Add(a, "NoSuchOp");
    list.Add(a, "Hit", {}, "NoSuchType");
    list.Add(a, "Fail", {}, "TestTarget");
    // "GameObject" in the component's place addresses the object itself, so A is switched off
    // without any component taking part.
    list.Add(a, "SetActive", Data(false), "GameObject");
    list.Add(b, "Add", Data(1), "TestTarget");
    test::LogCapture log;
    list.Invoke();
    EXPECT_THAT(Order(), ElementsAre("B.Add 1"));
    EXPECT_FALSE(a->activeSelf());
    // The pattern is a backslash and a quote on either side of A, because the captured log holds
    // the quotes in escaped form.
    EXPECT_EQ(log.Count({"error", "\\\"A\\\"", "NoSuchOp"}), 1) << log.All();
    EXPECT_EQ(log.Count({"error", "NoSuchType"}), 1) << log.All();
    EXPECT_EQ(log.Count({"error", "Fail", "A", "no luck"}), 1) << log.All();
}

// Anything but true or false once switched an object off; now it is logged and nothing changes.
TEST_F(Callbacks, SetActiveTakesOnlyTrueOrFalse) {
    CallbackList list;
    for (Data arg : {Data(0), Data(1), Data("false"), Data()}) list.Add(a, "SetActive", arg);
    list.Add(b, "SetActive", Data(0), "GameObject");
    test::LogCapture log;
    list.Invoke();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(log.Count({"error", "SetActive", "takes true or false"}), 5) << log.All();

    std::string error;
    EXPECT_FALSE(Registry::CallOn(*a, "", "SetActive", {Data(0), {}}, &error));
    EXPECT_THAT(error, ::testing::HasSubstr("SetActive on \"A\" takes true or false, got 0"));
    ASSERT_TRUE(Registry::CallOn(*a, "", "SetActive", {Data(false), {}}, &error)) << error;
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(Callbacks, FieldsByName) {
    auto* t = a->GetComponent<TestTarget>();
    std::string error;
    ASSERT_TRUE(Registry::SetField(*t, "total", Data(5), &error)) << error;
    EXPECT_EQ(t->total, 5);
    Data out;
    ASSERT_TRUE(Registry::GetField(*t, "total", &out));
    EXPECT_EQ(out, Data(5));
    EXPECT_FALSE(Registry::SetField(*t, "total", Data("five"), &error));
    EXPECT_THAT(error, ::testing::HasSubstr("expected an integer"));
    EXPECT_EQ(t->total, 5);
    EXPECT_FALSE(Registry::SetField(*t, "missing", Data(1), &error));
    EXPECT_THAT(error, ::testing::HasSubstr("TestTarget has no field missing"));

    // Operation arguments convert the way buttons and scripts pass them.
    ASSERT_TRUE(Registry::Call(*t, "Add", {Data(true), {}}, &error));
    ASSERT_TRUE(Registry::Call(*t, "Say", {Data(3), {}}, &error));
    // The bool true arrived as the int 1 and the number 3 as the text "3". SetField above is
    // stricter in the other direction: the text "five" is refused for an int and the old value
    // stays.
    EXPECT_THAT(Order(), ElementsAre("A.Add 1", "A.Say 3"));
}

}  // namespace
}  // namespace convoy
