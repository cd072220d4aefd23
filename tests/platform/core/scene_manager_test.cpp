// Scene loading: the build table, loads at the end of the frame, held-back asynchronous loads,
// objects kept across loads, and loads that fail.
#include "platform/core/scene_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_file.h"

namespace convoy {
namespace {

// The usual keep-one-across-scenes pattern: the first instance stays, later ones remove
// themselves as soon as they wake.
struct TestSingleton : Behaviour {
    // Kept in a function-local static, so the value outlives any one Engine and carries over
    // between tests unless it is cleared.
    static Ref<TestSingleton>& Instance() {
        static Ref<TestSingleton> instance;
        return instance;
    }
    static int& Starts() {
        static int starts = 0;
        return starts;
    }
    void Awake() override {
        // Only a different, existing instance sends this one away. Returning here keeps a later
        // copy from replacing the first one or being marked to survive loads.
        if (Instance() && Instance().get() != this) {
            Destroy(&gameObject());
            return;
        }
        Instance() = this;
        DontDestroyOnLoad(&gameObject());
    }
    void Start() override { ++Starts(); }
    void OnDestroy() override {
        // A copy removed in Awake is destroyed too. Without this check its end would clear the
        // entry of the first instance, and the next scene's copy would take over.
        if (Instance().get() == this) Instance() = nullptr;
    }
};
CONVOY_COMPONENT(TestSingleton) {}

// Loads a scene at once from inside a hook (as start-up code or a tool might).
struct TestLoadInHook : Behaviour {
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    static std::string& Hook() {
        static std::string hook;
        return hook;
    }
    std::string scene;
    void Start() override { Act("Start"); }
    void Update() override { Act("Update"); }
    void Act(const char* hook) {
        Calls().push_back(gameObject().name + "." + hook);
        if (scene.empty() || Hook() != hook) return;
        std::string error;
        if (!Engine::Current().scenes().LoadFileNow(test::Fixture(scene), &error))
            Calls().push_back(error);
    }
};
CONVOY_COMPONENT(TestLoadInHook) {
    t.field("scene", &TestLoadInHook::scene, "scene file loaded from a hook");
}

// The operation is taken by value, so the suspended coroutine holds its own share of it. The int
// is only pointed to and must outlive the routine; it keeps its starting value until the wait is
// over.
Routine AwaitLoad(std::shared_ptr<AsyncOperation> op, int* resumedInFrame) {
    co_await op;
    *resumedInFrame = int(Time::frameCount());
}

class Scenes : public ::testing::Test {
  protected:
    Engine engine;
    void SetUp() override {
        // Cleared before scene 0 is loaded, since its keeper wakes during LoadNow. A value left by
        // an earlier test would make the new keeper see another instance.
        TestSingleton::Instance() = nullptr;
        TestSingleton::Starts() = 0;
        Assets::SetRoots({test::Fixture("assets")});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&error)) << error;
        ASSERT_TRUE(engine.scenes().LoadNow(0, &error)) << error;
    }
    void TearDown() override { Assets::SetRoots({}); }
    void Frame() { engine.Frame(0.02); }
    int Active() const { return SceneManager::GetActiveScene().buildIndex; }
    static bool Has(const char* name) { return GameObject::Find(name) != nullptr; }
};

TEST_F(Scenes, BuildTableGivesIndicesAndNames) {
    const SceneManager& sm = engine.scenes();
    EXPECT_EQ(sm.sceneCountInBuildSettings(), 4);
    ASSERT_NE(sm.Entry("AlsoB"), nullptr);
    EXPECT_EQ(sm.Entry("AlsoB")->index, 1);
    EXPECT_EQ(sm.Entry("Nowhere"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SceneA");
}

TEST_F(Scenes, LoadSceneIsCarriedOutAtTheEndOfTheFrame) {
    // An ObjectRef rather than a plain pointer: it can still be tested after the load has
    // destroyed the object, and then reads as false.
    ObjectRef onlyInA = GameObject::Find("OnlyInA");
    SceneManager::LoadScene("AlsoB");
    EXPECT_EQ(Active(), 0);
    EXPECT_TRUE(Has("OnlyInA"));
    Frame();
    EXPECT_EQ(Active(), 1);
    // The build table's name and the scene's own name may differ: entry 1 is asked for as AlsoB
    // and reports SceneB once loaded.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SceneB");
    EXPECT_FALSE(onlyInA);
    EXPECT_TRUE(Has("OnlyInB"));

    // Unknown scenes are a log line and nothing else.
    test::LogCapture log;
    SceneManager::LoadScene(99);
    SceneManager::LoadScene("Nowhere");
    // The frame shows that neither request was queued, and the counts after it would also catch a
    // second report at the frame's end.
    Frame();
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(log.Count({"error", "99"}), 1) << log.All();
    EXPECT_EQ(log.Count({"error", "Nowhere"}), 1) << log.All();
}

TEST_F(Scenes, KeptObjectSurvivesLoadsAndLaterCopiesRemoveThemselves) {
    Ref<TestSingleton> first = TestSingleton::Instance();
    ASSERT_TRUE(first);
    ObjectRef child = GameObject::Find("Keeper/KeeperChild");
    // Gives the first instance its one Start before any load begins.
    Frame();
    // Visits scene 1 twice and ends in scene 0, whose own keeper then wakes beside the kept one.
    for (int index : {1, 2, 1, 0}) {
        SCOPED_TRACE("scene " + std::to_string(index));
        SceneManager::LoadScene(index);
        Frame();
        EXPECT_EQ(Active(), index);
        EXPECT_TRUE(first);
        EXPECT_TRUE(child);
        EXPECT_TRUE(TestSingleton::Instance() == first);
        EXPECT_EQ(FindObjectsOfType<TestSingleton>().size(), 1u);
        // A copy that was still around would get its Start in this extra frame and raise the count
        // checked at the end.
        Frame();
    }
    EXPECT_FALSE(Has("OnlyInA") && Has("OnlyInB"));
    // The copies never saw a frame: only the first ever started.
    EXPECT_EQ(TestSingleton::Starts(), 1);
}

TEST_F(Scenes, HeldBackAsyncLoadComesInOnlyWhenAllowed) {
    auto op = SceneManager::LoadSceneAsync(1);
    // Must be set before the next frame, or the scene would be let in at that frame's end.
    op->allowSceneActivation = false;
    int resumed = -1;
    // Run on the kept object, so that the routine itself lives through the load it waits for.
    TestSingleton::Instance()->StartCoroutine(AwaitLoad(op, &resumed));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(op->isDone());
    // While held back, progress stays in the range from 0.9 up to but not including 1; 1 is
    // reached only when the scene is in.
    EXPECT_GE(op->progress(), 0.9f);
    EXPECT_LT(op->progress(), 1.0f);
    EXPECT_EQ(Active(), 0);
    EXPECT_TRUE(Has("OnlyInA"));
    EXPECT_FALSE(Has("OnlyInB"));
    EXPECT_EQ(resumed, -1);

    op->allowSceneActivation = true;
    Frame();  // frame 11: let in at its end
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(op->error().empty());
    EXPECT_EQ(Active(), 1);
    EXPECT_TRUE(Has("OnlyInB"));
    EXPECT_FALSE(Has("OnlyInA"));
    // Ten held frames, frame 11 for the switch, so the waiting routine wakes in frame 12.
    Frame();
    EXPECT_EQ(resumed, 12);  // the kept object's routine goes on in the next frame
}

TEST_F(Scenes, LoadSceneInTheSameFrameWinsOverAnAsyncLoad) {
    auto op = SceneManager::LoadSceneAsync(1);
    SceneManager::LoadScene(2);
    Frame();
    EXPECT_EQ(Active(), 2);
    // Done does not mean loaded: the beaten operation finishes too, so that nobody waits for it
    // forever, and only its error tells the two apart.
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->error().empty());
    EXPECT_FALSE(Has("OnlyInB"));
}

TEST_F(Scenes, LoadReplacingTheSceneEndsHeldBackLoadsSoTheyBlockNothing) {
    auto held = SceneManager::LoadSceneAsync(1);
    held->allowSceneActivation = false;
    // Lets the load reach its held state before the other request arrives, unlike the test above,
    // where both fall in one frame.
    Frame();
    SceneManager::LoadScene(2);
    Frame();
    EXPECT_EQ(Active(), 2);
    EXPECT_TRUE(held->isDone());
    EXPECT_FALSE(held->error().empty());

    // Allowing the old one now changes nothing; a new asynchronous load goes through.
    held->allowSceneActivation = true;
    auto next = SceneManager::LoadSceneAsync(0);
    Frame();
    EXPECT_TRUE(next->isDone());
    EXPECT_TRUE(next->error().empty());
    EXPECT_EQ(Active(), 0);
    // One more frame, in case the old operation, now allowed, should still bring in scene 1 late.
    Frame();
    EXPECT_EQ(Active(), 0);
}

TEST_F(Scenes, FaultySceneFailsWithoutTouchingTheRunningOne) {
    test::LogCapture log;
    SceneManager::LoadScene("Bad");
    Frame();
    EXPECT_EQ(Active(), 0);
    EXPECT_TRUE(Has("OnlyInA"));
    EXPECT_FALSE(Has("Fine"));
    EXPECT_THAT(engine.fatalError, ::testing::HasSubstr("bad.json"));
    EXPECT_THAT(engine.fatalError,
                ::testing::HasSubstr("/objects/1/components/0/fields/noSuchField"));

    engine.fatalError.clear();
    auto op = SceneManager::LoadSceneAsync(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_THAT(op->error(), ::testing::HasSubstr("noSuchField"));
    Frame();
    EXPECT_EQ(Active(), 0);
}

TEST_F(Scenes, ObjectsOfASceneBuiltButNeverLetInAreFreed) {
    // A held-back load that the engine ends with is freed with it (the leak checker sees this).
    auto op = SceneManager::LoadSceneAsync(2);
    op->allowSceneActivation = false;
    Frame();
    // Objects built for a scene that is still held back can't be found by name.
    EXPECT_FALSE(Has("OnlyInC"));
}

TEST(ScenesFromHooks, LoadInsideAHookReplacesTheSceneAndTheRestOfThePassSkipsTheOldOne) {
    for (const char* hook : {"Start", "Update"}) {
        SCOPED_TRACE(hook);
        Engine engine;
        Assets::SetRoots({test::Fixture("assets")});
        TestLoadInHook::Calls().clear();
        TestLoadInHook::Hook() = hook;
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(test::Fixture("load_in_hook.json"), &error))
            << error;
        engine.Frame(0.02);
        EXPECT_NE(GameObject::Find("OnlyInC"), nullptr);
        EXPECT_EQ(GameObject::Find("After1"), nullptr);
        // The objects after the loader were destroyed by the load: no more hooks for them.
        auto calls = TestLoadInHook::Calls();
        if (std::string_view(hook) == "Start")
            EXPECT_THAT(calls, ::testing::ElementsAre("Loader.Start"));
        else
            EXPECT_THAT(calls, ::testing::ElementsAre("Loader.Start", "After1.Start",
                                                      "After2.Start", "Loader.Update"));
        engine.Frame(0.02);
        EXPECT_EQ(TestLoadInHook::Calls().size(), calls.size());
        Assets::SetRoots({});
    }
}

TEST(ScenesTemplates, TemplatesBelongToTheirEngine) {
    Assets::SetRoots({test::Fixture("assets")});
    std::string error;
    // Declared outside the engine's block so it can be checked once that engine is gone.
    ObjectRef outerTemplate;
    {
        Engine outer;
        GameObject* t = Prefabs::Get("TestCrate", &error);
        ASSERT_NE(t, nullptr) << error;
        outerTemplate = t;
        {
            Engine inner;
            // Get takes no engine, so the same name must give the inner engine's own template here
            // and the outer one's again after the inner block ends.
            GameObject* other = Prefabs::Get("TestCrate", &error);
            ASSERT_NE(other, nullptr) << error;
            EXPECT_NE(other, t);
        }
        // The inner engine took only its own template with it.
        EXPECT_TRUE(outerTemplate);
        EXPECT_EQ(Prefabs::Get("TestCrate", &error), t);

        // A template is not a scene object: destroying it is refused.
        test::LogCapture log;
        Destroy(t);
        // Runs a whole frame, so that a removal put off until the frame's end would show up as
        // well.
        outer.Frame(0.02);
        EXPECT_TRUE(outerTemplate);
        EXPECT_EQ(log.Count({"error", "prefab template"}), 1) << log.All();
    }
    EXPECT_FALSE(outerTemplate);
    Assets::SetRoots({});
}

}  // namespace
}  // namespace convoy
