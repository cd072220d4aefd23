// The object and component lifecycle: hook order on load, activation, deactivation and
// destruction, Start timing, objects created mid-frame, and failing hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace convoy {
namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Writes "label.Hook" for every hook, then runs the test's action for that hook, if any.
struct TestRecorder : Behaviour {
    std::string label = "?";
    std::string throwIn;  // a hook that throws
    std::function<void(std::string_view hook)> on;

    void Rec(const char* hook) {
        Calls().push_back(label + "." + hook);
        if (on) on(hook);
        if (throwIn == hook) throw std::runtime_error("boom in " + throwIn);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};
CONVOY_COMPONENT(TestRecorder) {
    t.field("label", &TestRecorder::label, "name written in front of each hook");
    t.field("throwIn", &TestRecorder::throwIn, "hook that throws");
}

constexpr double kDt = 0.02;  // one fixed step per frame

class Lifecycle : public ::testing::Test {
  protected:
    Engine engine;
    void SetUp() override {
        Calls().clear();
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(test::Fixture("lifecycle.json"), &error)) << error;
    }
    void TearDown() override { Calls().clear(); }
    TestRecorder* Rec(const char* path, int index = 0) {
        GameObject* go = GameObject::Find(path);
        if (!go) go = Find(path);
        return go ? go->GetComponents<TestRecorder>().at(size_t(index)) : nullptr;
    }
    // Also finds inactive roots.
    GameObject* Find(std::string_view name) {
        for (GameObject* go : engine.LiveObjects())
            if (go->name == name) return go;
        return nullptr;
    }
    // Calls made from here on.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Calls());
        return out;
    }
    void Frame() { engine.Frame(kDt); }
};

TEST_F(Lifecycle, LoadAndFirstFrameRunHooksInSceneOrder) {
    // Awake and OnEnable on load, parents before children, objects in file order; a disabled
    // component awakes but is not enabled; an inactive object gets nothing.
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable", "B.Awake",
                                    "B.OnEnable", "B2.Awake"));
    Frame();
    EXPECT_THAT(Take(), ElementsAre("A.Start", "C.Start", "B.Start",                    //
                                    "A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate",  //
                                    "A.Update", "C.Update", "B.Update",                 //
                                    "A.LateUpdate", "C.LateUpdate", "B.LateUpdate"));
    Frame();
    EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate", "A.Update",
                                    "C.Update", "B.Update", "A.LateUpdate", "C.LateUpdate",
                                    "B.LateUpdate"));
}

TEST_F(Lifecycle, DeactivationDisablesTheSubtreeAndReactivationEnablesItWithoutAwakeOrStart) {
    Frame();
    Take();
    GameObject* a = GameObject::Find("A");
    a->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "C.OnDisable"));
    EXPECT_EQ(GameObject::Find("A/C"), nullptr);
    Frame();
    EXPECT_THAT(Take(), ElementsAre("B.FixedUpdate", "B.Update", "B.LateUpdate"));
    a->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable", "C.OnEnable"));
    Frame();
    EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate", "A.Update",
                                    "C.Update", "B.Update", "A.LateUpdate", "C.LateUpdate",
                                    "B.LateUpdate"));

    // A child switched off by itself stays off when its parent comes back.
    Rec("A/C")->gameObject().SetActive(false);
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("C.OnDisable", "A.OnDisable", "A.OnEnable"));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnItsFirstActivationAndStartsNextFrame) {
    Frame();
    Take();
    GameObject* sleeper = Find("Sleeper");
    ASSERT_NE(sleeper, nullptr);
    sleeper->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("S.Awake", "S.OnEnable"));
    Frame();
    auto frame = Take();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.front(), "S.Start");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "S.Start"), 1);
    sleeper->SetActive(false);
    sleeper->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("S.OnDisable", "S.OnEnable"));
    Frame();
    auto later = Take();
    EXPECT_THAT(later, ::testing::Not(::testing::Contains("S.Start")));
    EXPECT_THAT(later, ::testing::Not(::testing::Contains("S.Awake")));
}

TEST_F(Lifecycle, StartRunsAtTheBeginningOfTheFirstFrameThatBeginsEnabled) {
    // A is disabled before its first frame: no Start until a frame begins with it enabled.
    Take();
    TestRecorder* a = Rec("A");
    a->SetEnabled(false);
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable"));
    Frame();
    auto first = Take();
    EXPECT_THAT(first, ::testing::Not(::testing::Contains(::testing::StartsWith("A."))));

    // B2 (disabled in the scene) is enabled by B's Update: it misses the rest of that frame and
    // starts first thing in the next, before any fixed step.
    TestRecorder* b = Rec("B");
    TestRecorder* b2 = Rec("B", 1);
    b->on = [&](std::string_view hook) {
        if (hook == "Update") b2->SetEnabled(true);
    };
    a->SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable"));
    Frame();
    b->on = nullptr;
    EXPECT_THAT(Take(), ElementsAre("A.Start",                                          //
                                    "A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate",  //
                                    "A.Update", "C.Update", "B.Update", "B2.OnEnable",  //
                                    "A.LateUpdate", "C.LateUpdate", "B.LateUpdate"));
    Frame();
    auto third = Take();
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third.front(), "B2.Start");
    EXPECT_THAT(third, ::testing::Contains("B2.Update"));
}

// A started behaviour switched on or off by another's hook during a pass takes its turn in that
// pass if it comes later in scene order, and misses it if it already came.
TEST_F(Lifecycle, SwitchedOnOrOffDuringAPassItIsCalledOnlyWhenItsTurnIsStillToCome) {
    Frame();
    Take();
    TestRecorder* a = Rec("A");
    TestRecorder* b = Rec("B");
    TestRecorder* c = Rec("A/C");
    struct Case {
        const char* name;
        TestRecorder* by;
        TestRecorder* target;
        bool on;
        std::vector<std::string> frame;
    };
    const Case cases[] = {
        {"a later one off",
         a,
         c,
         false,
         {"A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate", "A.Update", "C.OnDisable", "B.Update",
          "A.LateUpdate", "B.LateUpdate"}},
        {"a later one on",
         a,
         c,
         true,
         {"A.FixedUpdate", "B.FixedUpdate", "A.Update", "C.OnEnable", "C.Update", "B.Update",
          "A.LateUpdate", "C.LateUpdate", "B.LateUpdate"}},
        {"an earlier one off",
         b,
         a,
         false,
         {"A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate", "A.Update", "C.Update", "B.Update",
          "A.OnDisable", "C.LateUpdate", "B.LateUpdate"}},
        {"an earlier one on",
         b,
         a,
         true,
         {"C.FixedUpdate", "B.FixedUpdate", "C.Update", "B.Update", "A.OnEnable", "A.LateUpdate",
          "C.LateUpdate", "B.LateUpdate"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.by->on = [&](std::string_view hook) {
            if (hook == "Update") k.target->SetEnabled(k.on);
        };
        Frame();
        k.by->on = nullptr;
        EXPECT_THAT(Take(), ElementsAreArray(k.frame));
    }
}

TEST_F(Lifecycle, ObjectCreatedMidFrameJoinsFromTheNextFrame) {
    Frame();
    Take();
    GameObject* made = nullptr;
    Rec("B")->on = [&](std::string_view hook) {
        if (hook != "Update" || made) return;
        made = GameObject::Create("Made");
        made->AddComponent<TestRecorder>()->label = "M";
    };
    Frame();
    Rec("B")->on = nullptr;
    // Added to a live object: Awake and OnEnable at once (the label is set only after), then
    // nothing more in this frame, not even LateUpdate.
    EXPECT_THAT(Take(), ElementsAre("A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate", "A.Update",
                                    "C.Update", "B.Update", "?.Awake", "?.OnEnable", "A.LateUpdate",
                                    "C.LateUpdate", "B.LateUpdate"));
    Frame();
    EXPECT_THAT(Take(),
                ElementsAre("M.Start", "A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate",
                            "M.FixedUpdate", "A.Update", "C.Update", "B.Update", "M.Update",
                            "A.LateUpdate", "C.LateUpdate", "B.LateUpdate", "M.LateUpdate"));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Frame();
    Take();
    GameObject* a = GameObject::Find("A");
    ObjectRef refA = a;
    Ref<TestRecorder> refC = Rec("A/C");
    bool sawAliveInLateUpdate = false;
    Rec("B")->on = [&](std::string_view hook) {
        if (hook == "Update") Destroy(refA.get());
        if (hook == "LateUpdate") sawAliveInLateUpdate = bool(refA) && bool(refC);
    };
    Frame();
    EXPECT_TRUE(sawAliveInLateUpdate);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refC);
    // A and C still ran their whole frame; OnDisable, then OnDestroy, come after LateUpdate.
    EXPECT_THAT(Take(),
                ElementsAre("A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate", "A.Update",
                            "C.Update", "B.Update", "A.LateUpdate", "C.LateUpdate", "B.LateUpdate",
                            "A.OnDisable", "C.OnDisable", "A.OnDestroy", "C.OnDestroy"));
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_EQ(Find("C"), nullptr);
}

// A hook run while an object is destroyed may switch a dying behaviour off and on again (a
// character's controls, say, woken as it is put away): it is not woken, so every OnEnable has its
// OnDisable and nothing dead stays registered with a system.
TEST_F(Lifecycle, ADyingBehaviourSwitchedOnAgainByAHookIsNotWoken) {
    Frame();
    Take();
    Ref<TestRecorder> a = Rec("A");
    Rec("A/C")->on = [&](std::string_view hook) {
        if (hook != "OnDisable" || !a) return;
        a->SetEnabled(false);
        a->SetEnabled(true);
    };
    Destroy(GameObject::Find("A"));
    Frame();
    auto calls = Take();
    calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), "A.OnDisable"));
    EXPECT_THAT(calls, ElementsAre("A.OnDisable", "C.OnDisable", "A.OnDestroy", "C.OnDestroy"));
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheRestOfItsObject) {
    Frame();
    Take();
    Ref<TestRecorder> b2 = Rec("B", 1);
    Destroy(Rec("B"));
    Frame();
    GameObject* b = GameObject::Find("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponents<TestRecorder>().size(), 1u);
    EXPECT_EQ(Rec("B")->label, "B2");
    EXPECT_TRUE(b2);
    auto calls = Take();
    EXPECT_THAT(calls, ::testing::Contains("B.OnDestroy"));
    EXPECT_THAT(calls, ::testing::Contains("B.OnDisable"));
    // An awake component that never was enabled gets OnDestroy but no OnDisable.
    Destroy(b);
    Frame();
    calls = Take();
    EXPECT_THAT(calls, ::testing::Contains("B2.OnDestroy"));
    EXPECT_THAT(calls, ::testing::Not(::testing::Contains("B2.OnDisable")));
}

TEST_F(Lifecycle, DestroyWithADelayWaitsForGameTime) {
    ObjectRef b = GameObject::Find("B");
    Destroy(b.get(), 0.1f);
    test::Frames(engine, 4, kDt);  // game time 0.08
    EXPECT_TRUE(b);
    test::Frames(engine, 2, kDt);
    EXPECT_FALSE(b);
}

struct ThrowCase {
    const char* hook;
    int times;  // log lines over two frames: a failing component is still called next time
};

class LifecycleThrow : public Lifecycle, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(LifecycleThrow, HookExceptionIsLoggedWithThePathAndTheFrameGoesOn) {
    // C (below A) fails in one hook; the log names the hook and "A/C", and B still runs.
    Take();
    test::LogCapture log;
    TestRecorder* c = Rec("A/C");
    c->throwIn = GetParam().hook;
    if (std::string_view(GetParam().hook) == "OnDisable") {
        Frame();
        GameObject::Find("A")->SetActive(false);
    } else if (std::string_view(GetParam().hook) == "OnDestroy") {
        Frame();
        Destroy(GameObject::Find("A"));
        Frame();
    } else {
        test::Frames(engine, 2, kDt);
    }
    EXPECT_EQ(log.Count({"error", GetParam().hook, "A/C", "boom"}), GetParam().times) << log.All();
    auto calls = Take();
    EXPECT_THAT(calls, ::testing::Contains("B.Update"));
    EXPECT_THAT(calls, ::testing::Contains("B.LateUpdate"));
}

INSTANTIATE_TEST_SUITE_P(Hooks, LifecycleThrow,
                         ::testing::Values(ThrowCase{"Start", 1}, ThrowCase{"FixedUpdate", 2},
                                           ThrowCase{"Update", 2}, ThrowCase{"LateUpdate", 2},
                                           ThrowCase{"OnDisable", 1}, ThrowCase{"OnDestroy", 1}),
                         [](const auto& info) { return std::string(info.param.hook); });

TEST(LifecycleAwake, ExceptionInAwakeIsLoggedAndTheRestOfTheSceneLoads) {
    Engine engine;
    Calls().clear();
    test::LogCapture log;
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadFileNow(test::Fixture("lifecycle_throw_awake.json"), &error))
        << error;
    EXPECT_EQ(log.Count({"error", "Awake", "Bad/Inner", "boom"}), 1) << log.All();
    // The failing component still counts as awake and enabled; the next object is untouched.
    EXPECT_THAT(Calls(),
                ElementsAre("Inner.Awake", "Inner.OnEnable", "Next.Awake", "Next.OnEnable"));
    engine.Frame(kDt);
    EXPECT_THAT(Calls(), ::testing::Contains("Next.Update"));
    Calls().clear();
}

}  // namespace
}  // namespace convoy
